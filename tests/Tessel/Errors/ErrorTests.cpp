/*
 * Checks the library's error types from the outside. Each factory function builds an error whose
 * description, what() text, domain and code must match a table row, while
 * platform::localizedDescription hides the description behind a generic sentence built from the
 * domain and code. Rows of different error types share one vector through a shared pointer to the
 * common platform::Error base. Later tests read case tags and payloads back through accessors,
 * compare PBXProjError values case by case, and check that two equal PBXProjEncoderError values
 * hash alike.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/PBXProjEncoderError.hpp"
#include "Tessel/Errors/PBXProjError.hpp"
#include "Tessel/Errors/TesselEditingError.hpp"
#include "Tessel/Errors/TesselError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Errors/XCBreakpointListError.hpp"
#include "Tessel/Errors/XCConfigError.hpp"
#include "Tessel/Errors/XCSharedDataError.hpp"
#include "Tessel/Errors/XCUserDataError.hpp"
#include "Tessel/Errors/XCWorkspaceDataError.hpp"
#include "Tessel/Errors/XCWorkspaceError.hpp"

namespace {

using namespace tessel;

// One expectation: the error built by a factory, kept behind its base type so errors of every type
// can share one table, and the domain, code and description it must report.
struct Row {
  std::shared_ptr<const platform::Error> error;
  std::string domain;
  int code;
  std::string description;
};

// Moves the concrete error into a newly made E and stores it as the row's base pointer, which lets
// one braced list mix every error type; the strings are taken by value and moved in.
template <typename E>
Row row(E error, std::string domain, int code, std::string description) {
  return {std::make_shared<E>(std::move(error)), std::move(domain), code, std::move(description)};
}

// Every case of every enumeration: the case's code is its position in declaration order.
TEST(LibraryErrorsTest, EveryCaseHasItsDescriptionDomainCodeAndTheGenericUserText) {
  // The table covers payload variants that change the sentence. An invalidText with an empty
  // object reference leaves the reference out, and with its flag true "the text of" becomes "a key
  // in". A shared duplicateSchemeState with no user names no user, and the file name passed last
  // never appears. An invalidGroupPath with no element path prints an empty quoted string.
  // invalidSchemeName and duplicateSchemeState report codes 1 and 2, the same as invalidText and
  // duplicateKey, so domain and code alone cannot tell them apart.
  const std::vector<Row> rows = {
      row(TesselError::notFound("/p/App.xcodeproj"), "Tessel.TesselError", 0,
          "The project cannot be found at /p/App.xcodeproj"),
      row(TesselError::pbxprojNotFound("/p/App.xcodeproj/project.pbxproj"), "Tessel.TesselError", 1,
          "The project doesn't contain a .pbxproj file at path: /p/App.xcodeproj/project.pbxproj"),
      row(TesselError::xcworkspaceNotFound("/p/App.xcodeproj/project.xcworkspace"),
          "Tessel.TesselError", 2,
          "The project doesn't contain a .xcworkspace at path: /p/App.xcodeproj/project.xcworkspace"),
      row(XCSharedDataError::notFound("/p/xcshareddata"), "Tessel.XCSharedDataError", 0,
          "xcshareddata not found at path /p/xcshareddata"),
      row(XCUserDataError::notFound("/p/xcuserdata/me.xcuserdatad"), "Tessel.XCUserDataError", 0,
          "xcuserdata not found at path /p/xcuserdata/me.xcuserdatad"),
      row(XCWorkspaceError::notFound("W.xcworkspace"), "Tessel.XCWorkspaceError", 0,
          "The project cannot be found at W.xcworkspace"),
      row(XCWorkspaceDataError::notFound("W.xcworkspace/contents.xcworkspacedata"),
          "Tessel.XCWorkspaceDataError", 0,
          "Workspace not found at W.xcworkspace/contents.xcworkspacedata"),
      row(TesselEditingError::unexistingFile("Sources/a b.swift"), "Tessel.TesselEditingError", 0,
          "The file at path Sources/a b.swift doesn't exist"),
      row(TesselWritingError::invalidType("PBXNativeTarget", "PlistValue.dictionary"),
          "Tessel.TesselWritingError", 0,
          "Invalid type for object PBXNativeTarget that expects a PlistValue.dictionary"),
      row(TesselWritingError::invalidText("0A1B2C", "PBXNativeTarget", "name", false, platform::TextFault::zeroCharacter),
          "Tessel.TesselWritingError", 1,
          "Cannot write the text of \"name\" of PBXNativeTarget 0A1B2C: the text holds a zero character"),
      // A key that is no UTF-8 is shown with U+FFFD in place of its stray bytes.
      row(TesselWritingError::invalidText("0A1B2C", "XCBuildConfiguration", "A\xFF", true, platform::TextFault::invalidUTF8),
          "Tessel.TesselWritingError", 1,
          "Cannot write a key in \"A\xEF\xBF\xBD\" of XCBuildConfiguration 0A1B2C: the key is not valid UTF-8"),
      row(TesselWritingError::invalidText({}, "EnvironmentVariable", "value", false, platform::TextFault::notXMLCharacter),
          "Tessel.TesselWritingError", 1,
          "Cannot write the text of \"value\" of EnvironmentVariable: the text holds a character that XML cannot hold"),
      row(TesselWritingError::duplicateKey("0A1B2C", "XCBuildConfiguration", "SDKROOT"),
          "Tessel.TesselWritingError", 2,
          "Cannot write the key \"SDKROOT\" twice in one dictionary of XCBuildConfiguration 0A1B2C"),
      row(TesselWritingError::duplicateSchemeState("georgen", "ColorPicker", false, "ColorPicker.xcscheme"),
          "Tessel.TesselWritingError", 2, "Cannot write two states of the scheme \"ColorPicker\" for the user \"georgen\""),
      row(TesselWritingError::duplicateSchemeState({}, "App", true, "App.xcscheme_^#shared#^_"),
          "Tessel.TesselWritingError", 2, "Cannot write two states of the shared scheme \"App\""),
      row(TesselWritingError::invalidSchemeName("georgen", "A_^#shared#^_B", true, "holds a marker"),
          "Tessel.TesselWritingError", 1,
          "Cannot write the state of the shared scheme \"A_^#shared#^_B\" for the user \"georgen\": the name holds a "
          "marker"),
      row(PBXObjectError::unknownElement("PBXFancyPhase"), "Tessel.PBXObjectError", 0,
          "The element PBXFancyPhase is not supported."),
      row(PBXObjectError::objectNotFound("0A1B2C"), "Tessel.PBXObjectError", 1,
          "PBXObject with reference \"0A1B2C\" not found."),
      row(PBXObjectError::orphaned("PBXGroup", "TEMP_1"), "Tessel.PBXObjectError", 2,
          "Trying to use object PBXGroup with reference 'TEMP_1' before being added to any project"),
      row(PBXObjectError::missingIsa(), "Tessel.PBXObjectError", 3, "Isa property is missing."),
      row(PBXObjectError::objectsReleased(), "Tessel.PBXObjectError", 4,
          "The PBXObjects instance has been released before saving."),
      row(XCBreakpointListError::notFound("/p/Breakpoints_v2.xcbkptlist"),
          "Tessel.XCBreakpointListError", 0,
          "Breakpoints_v2.xcbkptlist couldn't be found at path /p/Breakpoints_v2.xcbkptlist"),
      row(XCBreakpointListError::missing("Breakpoints"), "Tessel.XCBreakpointListError", 1,
          "Property Breakpoints missing"),
      row(XCConfigError::notFound("Config/Base.xcconfig"), "Tessel.XCConfigError", 0,
          ".xcconfig file not found at Config/Base.xcconfig"),
      row(PBXProjError::notFound("/p/project.pbxproj"), "Tessel.PBXProjError", 0,
          ".pbxproj not found at path /p/project.pbxproj"),
      row(PBXProjError::invalidGroupPath("/src", "Group/file.swift"), "Tessel.PBXProjError", 1,
          "Cannot calculate full path for file element \"Group/file.swift\" in source root: \"/src\""),
      row(PBXProjError::invalidGroupPath("/src", std::nullopt), "Tessel.PBXProjError", 1,
          "Cannot calculate full path for file element \"\" in source root: \"/src\""),
      row(PBXProjError::targetNotFound("App"), "Tessel.PBXProjError", 2,
          "Could not find target with App"),
      row(PBXProjError::frameworksBuildPhaseNotFound("App"), "Tessel.PBXProjError", 3,
          "Could not find frameworks build phase for target App"),
      row(PBXProjError::sourcesBuildPhaseNotFound("App"), "Tessel.PBXProjError", 4,
          "Could not find sources build phase for target App"),
      row(PBXProjError::pathIsAbsolute("/abs/Package"), "Tessel.PBXProjError", 5,
          "Path must be relative, but path /abs/Package is absolute"),
      row(PBXProjError::multipleLocalPackages("Kit"), "Tessel.PBXProjError", 6,
          "Found multiple top-level packages named Kit"),
      row(PBXProjError::multipleRemotePackages("Kit"), "Tessel.PBXProjError", 7,
          "Can not resolve dependency Kit - conflicting version requirements"),
      row(PBXProjEncoderError::emptyProjectReference(), "Tessel.PBXProjEncoderError", 0,
          "PBXProj should contain a reference to the Tessel object that represents the project"),
      row(PBXProjEncoderError::emptyMainGroupReference(), "Tessel.PBXProjEncoderError", 1,
          "PBXProject should contain a reference to the PBXGroup that is the main group of the project"),
      row(PBXProjEncoderError::missingRootProject(), "Tessel.PBXProjEncoderError", 2,
          "PBXProj should contain among its objects the PBXProject that its root object reference names"),
      row(PBXProjEncoderError::emptyBuildConfigurationListReference(), "Tessel.PBXProjEncoderError", 3,
          "PBXProject should contain a reference to the XCConfigurationList of the project's build configurations"),
  };
  // Every check reads the error through its platform::Error base, the way code that catches a
  // library error sees it.
  for (const auto& r : rows) {
    // Labels any failure in this iteration with the expected description, since the table gives
    // rows no other name.
    SCOPED_TRACE(r.description);
    EXPECT_EQ(r.error->description(), r.description);
    // what() must give the same text as description(), so a handler catching std::exception prints
    // the full sentence.
    EXPECT_STREQ(r.error->what(), r.description.c_str());
    EXPECT_EQ(r.error->domain(), r.domain);
    // With the domain, the code is all the generic sentence below carries; for example, domain
    // Tessel.PBXProjError with code 6 yields "(Tessel.PBXProjError error 6.)".
    EXPECT_EQ(r.error->code(), r.code);
    // Users see the generic sentence, never the description.
    EXPECT_EQ(platform::localizedDescription(*r.error),
              "The operation couldn\u2019t be completed. (" + r.domain + " error " +
                  std::to_string(r.code) + ".)");
  }
}

// Throws the error by value and catches it only as std::exception, so localizedDescription must
// still find the domain and code from that base reference; notFound is case 0 of TesselError,
// hence "error 0".
TEST(LibraryErrorsTest, AMissingProjectReachesTheUserAsDomainAndCodeOnly) {
  try {
    throw TesselError::notFound("/nowhere/App.xcodeproj");
  } catch (const std::exception& error) {
    EXPECT_EQ(platform::localizedDescription(error),
              "The operation couldn\u2019t be completed. (Tessel.TesselError error 0.)");
  }
}

// Each factory keeps its arguments: kind() names the case and typed accessors return the payload
// as passed.
TEST(LibraryErrorsTest, CasesAndPayloadsAreReadBack) {
  // An absent element path stays std::nullopt when read back, though the description prints it as
  // an empty string.
  auto group = PBXProjError::invalidGroupPath("/src", std::nullopt);
  EXPECT_EQ(group.kind(), PBXProjError::Case::invalidGroupPath);
  // The source root comes back as a platform::FilePath, so it is compared with one rather than
  // with the raw string.
  EXPECT_EQ(group.sourceRoot(), platform::FilePath("/src"));
  EXPECT_EQ(group.elementPath(), std::nullopt);

  auto orphan = PBXObjectError::orphaned("PBXGroup", "TEMP_1");
  EXPECT_EQ(orphan.kind(), PBXObjectError::Case::orphaned);
  EXPECT_EQ(orphan.type(), "PBXGroup");
  EXPECT_EQ(orphan.reference(), "TEMP_1");

  // The expected type is free text here, not the "PlistValue.dictionary" spelling used in the
  // table above.
  auto writing = TesselWritingError::invalidType("PBXLegacyTarget", "dictionary");
  EXPECT_EQ(writing.className(), "PBXLegacyTarget");
  EXPECT_EQ(writing.expected(), "dictionary");
  EXPECT_EQ(XCBreakpointListError::missing("Breakpoints").property(), "Breakpoints");
}

// Equality takes the case tag and every payload into account; matching payloads under different
// cases are unequal.
TEST(LibraryErrorsTest, PBXProjErrorsAreEqualOnlyWithTheSameCaseAndPayloads) {
  // The doubled slash still compares equal, so paths are not compared as raw strings.
  EXPECT_EQ(PBXProjError::notFound("/a/project.pbxproj"), PBXProjError::notFound("/a//project.pbxproj"));
  EXPECT_NE(PBXProjError::notFound("/a"), PBXProjError::notFound("/b"));
  // Same payload, different case.
  EXPECT_NE(PBXProjError::notFound("/a"), PBXProjError::pathIsAbsolute("/a"));
  // Each pair here shares the payload "App" or "Kit" and differs only in case, including the two
  // package cases that name the same package.
  EXPECT_NE(PBXProjError::targetNotFound("App"), PBXProjError::sourcesBuildPhaseNotFound("App"));
  EXPECT_NE(PBXProjError::multipleLocalPackages("Kit"), PBXProjError::multipleRemotePackages("Kit"));
  EXPECT_EQ(PBXProjError::invalidGroupPath("/s", "x"), PBXProjError::invalidGroupPath("/s", "x"));
  // Either payload of invalidGroupPath counts: a different source root with the same element path
  // is unequal.
  EXPECT_NE(PBXProjError::invalidGroupPath("/s", "x"), PBXProjError::invalidGroupPath("/t", "x"));
  // An absent element path differs from an empty one, though both print as "".
  EXPECT_NE(PBXProjError::invalidGroupPath("/s", std::nullopt), PBXProjError::invalidGroupPath("/s", ""));
}

// Cases without a payload compare equal among themselves, and the hash must agree with that
// equality for the type to serve as a key in unordered containers.
TEST(LibraryErrorsTest, EmptyProjectReferenceValuesAreEqualAndHashAlike) {
  auto a = PBXProjEncoderError::emptyProjectReference();
  auto b = PBXProjEncoderError::emptyProjectReference();
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<PBXProjEncoderError>{}(a), std::hash<PBXProjEncoderError>{}(b));
}

}  // namespace
