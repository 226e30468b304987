#include "Outfitter/Configurators/EventsSequencesConfigurator.hpp"

#include <vector>

#include "Platform/FilePath.hpp"

namespace outfitter {

namespace {

constexpr const char* kEventsFolder = "./events/";

}  // namespace

bool EventsSequencesConfigurator::run() {
  std::vector<platform::FilePath> entries;
  try {
    // Sorted by the names' bytes, so that every machine adds the entries in the same order.
    entries = platform::FilePath(kEventsFolder).children();
  } catch (const platform::FileError&) {
    writeNotice("ℹ️  events directory not found");
    return false;
  }

  // The references would point into a folder that is not the scripts folder, and a later run from
  // the right one would find them by their names and keep them.
  requireScriptsFolder();
  tessel::Tessel project(projectPath());
  const std::string folder = scriptsFolder();
  std::vector<File> files;
  for (const auto& entry : entries) {
    std::string name = entry.lastComponent();
    if (name.starts_with('.')) continue;
    files.push_back({name, "./" + inScriptsFolder(folder, "events/" + name)});
  }
  addResourceFiles(files, project);
  return true;
}

}  // namespace outfitter
