#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace outfitter {

class Configurator;

// The configuration steps, in run order.
enum class Step { plist, applovin, vantrelSDK, xcproject, events };

inline constexpr std::array<Step, 5> kSteps = {Step::plist, Step::applovin, Step::vantrelSDK, Step::xcproject,
                                               Step::events};

// How a step ended.
enum class StepOutcome { completed, skipped, failed };

// The title every terminal line of the step shows ("Plist update", ...).
std::string_view title(Step step);

// The step's configurator for this project and target.
std::unique_ptr<Configurator> makeConfigurator(Step step, const std::string& projectPath, const std::string& target);

// Runs the step and writes its lines: two progress lines, whatever the configurator prints, then
// the completed or skipped line, or the error line with, for the command's own errors, a
// suggestion. No error leaves it.
StepOutcome run(Step step, const std::string& projectPath, const std::string& target);

}  // namespace outfitter
