/*
 * Times the old-style property-list reader on whole project files: a generated project at three
 * requested sizes and, when TESSEL_CORPUS names a directory, the three largest project.pbxproj
 * files under it. Each generated text is parsed once outside timing and rejected unless every
 * identifier-shaped string it holds is a key of its objects dictionary. Both kinds run through
 * readText, which parses the full text on each iteration and reports throughput. Corpus benchmarks
 * are registered during static initialization.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/OldStylePropertyListReader.hpp"
#include "bench/SyntheticProject.hpp"

namespace {

// Only exactly 24 characters of digits or uppercase A to F count, which is the shape the
// generator's newId writes; any other string is never checked.
bool isIdentifier(const std::string& text) {
  return text.size() == 24 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

void collectIdentifiers(const platform::PropertyList& value, std::vector<const std::string*>& found) {
  if (auto text = value.string()) {
    if (isIdentifier(*text)) found.push_back(text);
  } else if (auto items = value.array()) {
    for (const auto& item : *items) collectIdentifiers(item, found);
  } else if (auto entries = value.dictionary()) {
    for (const auto& [key, item] : *entries) {
      // Dictionary keys count too, so nested keys such as the target attribute entries must also
      // be objects.
      if (isIdentifier(key)) found.push_back(&key);
      collectIdentifiers(item, found);
    }
  }
}

// The generated graph must be whole, or the figures would measure something else than a project:
// the root object and every identifier the objects name are objects of the file.
bool isConsistent(const platform::PropertyList& root) {
  const auto objects = root.find("objects");
  const auto rootObject = root.find("rootObject");
  if (!objects || !objects->dictionary() || !rootObject || !rootObject->string()) return false;
  std::unordered_set<std::string> keys;
  for (const auto& entry : *objects->dictionary()) keys.insert(entry.first);
  // Seeding the list with rootObject makes a dangling root fail even when nothing else names it.
  std::vector<const std::string*> named{rootObject->string()};
  collectIdentifiers(*objects, named);
  return std::all_of(named.begin(), named.end(), [&](const std::string* id) { return keys.count(*id) > 0; });
}

void readText(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto tree = platform::readOldStylePropertyList(text);
    benchmark::DoNotOptimize(tree);
  }
  // Throughput is iterations times text size; the counter shows the parsed size, which for
  // generated input is at least the requested one.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

void readSynthetic(benchmark::State& state) {
  const std::string text = bench::syntheticProject(static_cast<std::size_t>(state.range(0)));
  if (!isConsistent(platform::readOldStylePropertyList(text))) {
    state.SkipWithError("the synthetic project names objects it does not hold");
    return;
  }
  readText(state, text);
}
BENCHMARK(readSynthetic)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// With TESSEL_CORPUS set: the three largest real project files.
bool registerCorpus() {
  const char* corpus = std::getenv("TESSEL_CORPUS");
  if (!corpus || !std::filesystem::is_directory(corpus)) return false;
  std::vector<std::pair<std::uintmax_t, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (entry.is_regular_file() && entry.path().filename() == "project.pbxproj") {
      files.emplace_back(entry.file_size(), entry.path());
    }
  }
  // Sorting the pairs over reverse iterators puts the largest file first, and the resize then
  // keeps at most three.
  std::sort(files.rbegin(), files.rend());
  files.resize(std::min<std::size_t>(files.size(), 3));
  for (const auto& [size, path] : files) {
    std::ifstream stream(path, std::ios::binary);
    // The file is read once here and captured by value, so timed iterations never touch the disk;
    // the name uses the parent folder, so .../App.xcodeproj/project.pbxproj becomes
    // readCorpus/App.xcodeproj.
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    const std::string name = "readCorpus/" + path.parent_path().filename().string();
    benchmark::RegisterBenchmark(name.c_str(), [text](benchmark::State& state) { readText(state, text); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}
const bool corpusRegistered = registerCorpus();

}  // namespace
