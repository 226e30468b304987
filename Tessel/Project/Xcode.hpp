#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessel::Xcode {

// The latest format and tool versions the library knows.
namespace LastKnown {
inline constexpr unsigned archiveVersion = 1;
inline constexpr unsigned objectVersion = 55;
inline constexpr std::string_view upgradeCheck = "1240";
inline constexpr std::string_view swiftUpgradeCheck = "1240";
inline constexpr std::string_view swiftVersion = "5.4.2";

namespace SDK {
inline constexpr std::string_view ios = "14.0";
inline constexpr std::string_view macos = "10.15";
inline constexpr std::string_view tvos = "14.0";
inline constexpr std::string_view watchos = "7.0";
}  // namespace SDK
}  // namespace LastKnown

// Defaults for a new project; note that its object version is not the last known one.
namespace Default {
inline constexpr unsigned objectVersion = 46;
inline constexpr std::string_view compatibilityVersion = "Xcode 13.0";
inline constexpr std::string_view developmentRegion = "en";
}  // namespace Default

namespace Supported {
inline constexpr std::string_view xcschemeFormatVersion = "1.3";
}  // namespace Supported

// The two keys of one entry of a project's project references.
namespace ProjectReference {
inline constexpr std::string_view projectReferenceKey = "ProjectRef";
inline constexpr std::string_view productGroupKey = "ProductGroup";
}  // namespace ProjectReference

// The two spellings of the keyword that pulls in a build setting's inherited value.
inline constexpr std::array<std::string_view, 2> inheritedKeywords = {"${inherited}", "$(inherited)"};

inline constexpr std::array<std::string_view, 9> headersExtensions = {
    ".h", ".hh", ".hpp", ".ipp", ".tpp", ".hxx", ".def", ".inl", ".inc"};

// Xcode's file type for a file extension given without its dot ("swift" -> "sourcecode.swift").
// The match is exact: letter case counts and nothing is trimmed, so "PNG" and ".png" find nothing.
std::optional<std::string> filetype(std::string_view extension);

struct FileTypeEntry {
  std::string_view extension;
  std::string_view fileType;
};

// The whole extension table, in ascending byte order of the extensions; for checks over the table.
std::span<const FileTypeEntry> allExtensions();

}  // namespace tessel::Xcode
