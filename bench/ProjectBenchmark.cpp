#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "bench/SyntheticProject.hpp"

namespace {

namespace fs = std::filesystem;

// The text saved as <temporary>/<name>.xcodeproj/project.pbxproj, so it loads as a bundle would.
platform::FilePath saveProject(const std::string& name, const std::string& text) {
  fs::path folder = fs::temp_directory_path() / "tessel-bench" / (name + ".xcodeproj");
  fs::create_directories(folder);
  platform::FilePath path((folder / "project.pbxproj").string());
  path.write(text);
  return path;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// `copy` is the yardstick: the file's bytes read, copied and written back the way a save writes
// (temporary file, flushed to disk, renamed), with no parsing or rendering at all. `render` is a
// write without the save: the text made in memory, so that it compares with a load, which does no
// writing to disk either.
enum class Work { load, write, loadAndWrite, copy, render };

// Loads and/or writes one project file; MB/s counts the file's bytes once per iteration. The peak
// memory is the process's so far: run one size alone (--benchmark_filter) to read it for that size.
void run(benchmark::State& state, Work work, const platform::FilePath& path, std::size_t bytes) {
  const platform::FilePath output = path.parent() + "written.pbxproj";
  auto loaded = work == Work::copy ? nullptr : std::make_unique<tessel::PBXProj>(path);
  for (auto _ : state) {
    if (work == Work::copy) {
      std::string text = path.read();
      std::string copy = text;
      output.write(copy);
      benchmark::DoNotOptimize(copy);
    } else {
      // A save that finds the file already holding its text leaves it alone: the output is removed
      // first, so that every iteration writes.
      if (work != Work::load && work != Work::render) {
        state.PauseTiming();
        std::filesystem::remove(output.string());
        state.ResumeTiming();
      }
      if (work == Work::render) {
        benchmark::DoNotOptimize(tessel::PBXProjEncoder().encode(*loaded));
      } else if (work == Work::write) {
        loaded->write(output, false);
      } else {
        tessel::PBXProj proj(path);
        if (work == Work::loadAndWrite) proj.write(output, false);
        benchmark::DoNotOptimize(proj);
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["fileMB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peakMB"] = peakMegabytes();
}

void synthetic(benchmark::State& state, Work work) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string text = bench::syntheticProject(size);
  run(state, work, saveProject("Synthetic" + std::to_string(size), text), text.size());
}

void loadSynthetic(benchmark::State& state) { synthetic(state, Work::load); }
void writeSynthetic(benchmark::State& state) { synthetic(state, Work::write); }
void loadWriteSynthetic(benchmark::State& state) { synthetic(state, Work::loadAndWrite); }
BENCHMARK(loadSynthetic)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(writeSynthetic)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(loadWriteSynthetic)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
void copySynthetic(benchmark::State& state) { synthetic(state, Work::copy); }
BENCHMARK(copySynthetic)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
void renderSynthetic(benchmark::State& state) { synthetic(state, Work::render); }
BENCHMARK(renderSynthetic)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// With TESSEL_CORPUS set: the three largest real project files that the library reads.
bool registerCorpus() {
  const char* corpus = std::getenv("TESSEL_CORPUS");
  if (!corpus || !fs::is_directory(corpus)) return false;
  std::vector<std::pair<std::uintmax_t, fs::path>> files;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (entry.is_regular_file() && entry.path().filename() == "project.pbxproj") {
      files.emplace_back(entry.file_size(), entry.path());
    }
  }
  std::sort(files.rbegin(), files.rend());
  int registered = 0;
  for (const auto& [size, source] : files) {
    if (registered == 3) break;
    std::ifstream stream(source, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    const std::string name = source.parent_path().stem().string();
    auto path = saveProject(name, text);
    try {
      tessel::PBXProj probe(path);
    } catch (const std::exception&) {
      continue;  // a kind the library does not model
    }
    ++registered;
    for (auto [label, work] : {std::pair{"load", Work::load}, {"write", Work::write}, {"loadWrite", Work::loadAndWrite},
                               {"copy", Work::copy}, {"render", Work::render}}) {
      benchmark::RegisterBenchmark((std::string(label) + "Corpus/" + name).c_str(),
                                   [path, size = text.size(), work = work](benchmark::State& state) {
                                     run(state, work, path, size);
                                   })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}
const bool corpusRegistered = registerCorpus();

}  // namespace
