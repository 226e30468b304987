/*
 * Runs one configuration step: prints two progress lines, builds the step's configurator and runs
 * it, then maps its result or any exception to a StepOutcome. True means completed and false means
 * skipped. Every exception is caught and reported as an error line, and only the command's own
 * errors add a suggestion.
 */
#include "Outfitter/Step.hpp"

#include <exception>

#include "Outfitter/Configurators/AppLovinConfigurator.hpp"
#include "Outfitter/Configurators/EventsSequencesConfigurator.hpp"
#include "Outfitter/Configurators/PlistConfigurator.hpp"
#include "Outfitter/Configurators/VantrelOutfitter.hpp"
#include "Outfitter/Configurators/XCProjectConfigurator.hpp"
#include "Outfitter/CustomError.hpp"
#include "Platform/Error.hpp"
#include "Platform/Terminal.hpp"

namespace outfitter {

namespace {

constexpr int kProgressColor = 34;
constexpr int kSkipColor = 39;
constexpr int kErrorColor = 1;
constexpr int kSuggestionColor = 220;

void line(std::string_view text) { platform::writeLine(text); }

// The caller has already turned the error into text; a suggestion line follows only when a
// CustomError is given, and other errors pass null.
void writeError(std::string_view stepTitle, const std::string& errorText, const CustomError* customError) {
  line("");
  line(platform::bold(platform::colored("❌ " + std::string(stepTitle) + " step completed with error: " + errorText,
                                        kErrorColor)));
  line("");
  if (customError) {
    line(platform::colored("⚠️  " + customError->suggestions(), kSuggestionColor));
    line("");
  }
}

}  // namespace

std::string_view title(Step step) {
  switch (step) {
    case Step::plist: return "Plist update";
    case Step::applovin: return "Applovin configuration";
    case Step::vantrelSDK: return "Vantrel SDK installation";
    case Step::xcproject: return "Project update";
    case Step::events: return "Import Events Sequences";
  }
  // Reached only by a value outside the enumerators; it gives an empty title.
  return {};
}

std::unique_ptr<Configurator> makeConfigurator(Step step, const std::string& projectPath, const std::string& target) {
  switch (step) {
    case Step::plist: return std::make_unique<PlistConfigurator>(projectPath, target);
    case Step::applovin: return std::make_unique<AppLovinConfigurator>(projectPath, target);
    case Step::vantrelSDK: return std::make_unique<VantrelOutfitter>(projectPath, target);
    case Step::xcproject: return std::make_unique<XCProjectConfigurator>(projectPath, target);
    case Step::events: return std::make_unique<EventsSequencesConfigurator>(projectPath, target);
  }
  return nullptr;
}

StepOutcome run(Step step, const std::string& projectPath, const std::string& target) {
  const std::string stepTitle(title(step));
  line(platform::colored("☑️  Running " + stepTitle + " step", kProgressColor));
  line(platform::colored("...", kProgressColor));
  try {
    // A fresh configurator is made for each run and destroyed when the statement ends, so no state
    // carries over from one step to the next.
    const bool completed = makeConfigurator(step, projectPath, target)->run();
    if (completed) {
      line(platform::colored("✅ " + stepTitle + " step completed", kProgressColor));
    } else {
      line(platform::colored("ℹ️  Skipping " + stepTitle + " step", kSkipColor));
    }
    line("");
    line("");
    return completed ? StepOutcome::completed : StepOutcome::skipped;
  } catch (const CustomError& error) {
    writeError(stepTitle, error.errorDescription(), &error);
  } catch (const std::exception& error) {
    writeError(stepTitle, platform::localizedDescription(error), nullptr);
  } catch (...) {
    // This catch-all keeps every error inside run, so the caller's loop always goes on to the next
    // step.
    writeError(stepTitle, "An unknown error occurred.", nullptr);
  }
  // Reached only after one of the handlers has written its error lines.
  return StepOutcome::failed;
}

}  // namespace outfitter
