#include <CLI/CLI.hpp>
#include <malloc.h>

#include <iostream>
#include <memory>
#include <string>

#include "Outfitter/Outfitter.hpp"

namespace {

constexpr const char* kAbstract = "Run different configurator steps to setup VantrelSDK correctly on your XCode project";
constexpr const char* kUsage = "./Outfitter -p <[your-xcodeproj-path].xcodeproj> -t <your-app-target>";
// The conventional status of a command-line usage error (EX_USAGE).
constexpr int kUsageErrorStatus = 64;

// The parser's help with the tool's own usage line in place of the derived one.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string) const override {
    return std::string("\nUsage: ") + kUsage + "\n";
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Every step loads and saves the whole project, so the same large blocks are needed again and
  // again: keep freed memory in the process instead of returning it to the system and faulting it
  // back in at the next step.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  outfitter::Outfitter command;
  CLI::App app(kAbstract, "outfitter");
  app.formatter(std::make_shared<HelpFormatter>());
  app.add_option("-p,--project", command.projectPath, "The XCode project path")->required();
  app.add_option("-t,--target", command.target, "The XCode target of your App")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << "Error: " << error.what() << "\n"
              << "Usage: " << kUsage << "\n"
              << "  See 'outfitter --help' for more information.\n";
    return kUsageErrorStatus;
  }
  return command.run();
}
