#pragma once

#include <string>

namespace outfitter {

// The command: the path of the .xcodeproj bundle and the app target's name, as typed.
struct Outfitter {
  std::string projectPath;
  std::string target;

  // Runs the five steps in order, each after the previous one has ended; a failing step does not
  // stop the others. Returns the process's exit status: 1 when any step ended with an error
  // (skipped steps are no errors), else 0. The project bundle is locked for the whole run: a run
  // started while another holds it says so on standard error and waits for it.
  int run() const;
};

}  // namespace outfitter
