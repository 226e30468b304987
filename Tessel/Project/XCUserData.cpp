/*
 * Reads and writes one user's data folder: the user's schemes through SchemeFolder, the scheme
 * management plist inside "xcschemes", and the breakpoint list. As with the shared data, reading
 * keeps a record of each document, and each write builds one SavePlan, fills it through the plan
 * methods and commits it. Unlike the shared data, nothing is ever planned for removal and no
 * folder is planned.
 */
#include "Tessel/Project/XCUserData.hpp"

#include "Tessel/Extensions/PlistExtras.hpp"
#include "Tessel/Errors/XCUserDataError.hpp"
#include "Tessel/Project/XCSharedData.hpp"

namespace tessel {

namespace {

// The plist sits beside the scheme files; SchemeFolder::read skips it because it lacks the scheme
// extension.
platform::FilePath managementFile(const platform::FilePath& path) { return path + "xcschemes" + "xcschememanagement.plist"; }

}  // namespace

XCUserData::XCUserData(const platform::FilePath& path) {
  if (!path.exists()) throw XCUserDataError::notFound(path);
  // Example: "dev.xcuserdatad" gives the user name "dev".
  userName = path.lastComponentWithoutExtension();
  schemes = SchemeFolder::read(path + "xcschemes", readSchemes_);
  const platform::FilePath management = managementFile(path);
  // Any failure, a missing file included, leaves both schemeManagement and its record empty.
  try {
    XCSchemeManagement read = XCSchemeManagement::at(management);
    readSchemeManagement_ = readDocument(management, [&] { return writePropertyListDocument(read.encode(), "XCSchemeManagement"); });
    schemeManagement = std::move(read);
  } catch (const std::exception&) {
    // Absent or unreadable: left out, and left alone on disk.
  }
  breakpoints = readBreakpointList(path, readBreakpoints_);
}

void XCUserData::writeSchemes(const platform::FilePath& path) const {
  SavePlan plan;
  planSchemes(path, plan);
  plan.commit();
}

void XCUserData::writeBreakpoints(const platform::FilePath& path) const {
  SavePlan plan;
  planBreakpoints(path, plan);
  plan.commit();
}

void XCUserData::writeSchemeManagement(const platform::FilePath& path) const {
  SavePlan plan;
  planSchemeManagement(path, plan);
  plan.commit();
}

// The override flag is ignored, so the result is the same with or without it.
void XCUserData::write(const platform::FilePath& path, bool) {
  SavePlan plan;
  this->plan(path, plan);
  plan.commit();
}

void XCUserData::planSchemes(const platform::FilePath& path, SavePlan& plan) const {
  // removeGone is false, so a scheme file whose scheme is gone stays; userName labels
  // duplicate-name errors.
  SchemeFolder::plan(path + "xcschemes", schemes, readSchemes_, false, userName, plan);
}

void XCUserData::planBreakpoints(const platform::FilePath& path, SavePlan& plan) const {
  // An absent list is never planned for removal, even when one was read.
  if (breakpoints) plan.write(breakpointListFile(path), breakpoints->rawContents(), readBreakpoints_);
}

void XCUserData::plan(const platform::FilePath& path, SavePlan& plan) const {
  planSchemes(path, plan);
  planBreakpoints(path, plan);
  // The schemes come first, so their name checks throw before the other documents are planned.
  planSchemeManagement(path, plan);
}

void XCUserData::planSchemeManagement(const platform::FilePath& path, SavePlan& plan) const {
  if (schemeManagement) {
    plan.write(managementFile(path), writePropertyListDocument(schemeManagement->encode(userName), "XCSchemeManagement"),
               readSchemeManagement_);
  }
}

platform::FilePath XCUserData::path(const platform::FilePath& bundle) { return bundle + "xcuserdata"; }

platform::FilePath XCUserData::path(const platform::FilePath& bundle, const std::string& userName) {
  // Example: user "dev" gives the bundle's "xcuserdata" joined with "dev.xcuserdatad".
  return path(bundle) + (userName + ".xcuserdatad");
}

bool XCUserData::operator==(const XCUserData& other) const {
  // The read records are left out of equality.
  return userName == other.userName && schemes == other.schemes && breakpoints == other.breakpoints &&
         schemeManagement == other.schemeManagement;
}

}  // namespace tessel
