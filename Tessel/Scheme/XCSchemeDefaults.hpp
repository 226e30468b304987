#pragma once

#include <string_view>

namespace tessel {

// The debugger and launcher that a scheme's launch and test actions take when the file names none.
struct XCSchemeDefaults {
  static constexpr std::string_view defaultDebugger = "Xcode.DebuggerFoundation.Debugger.LLDB";
  static constexpr std::string_view defaultLauncher = "Xcode.DebuggerFoundation.Launcher.LLDB";
};

}  // namespace tessel
