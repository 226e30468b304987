#include "Tessel/Project/XCUserData.hpp"

#include "Tessel/Extensions/PlistExtras.hpp"
#include "Tessel/Errors/XCUserDataError.hpp"
#include "Tessel/Project/XCSharedData.hpp"

namespace tessel {

namespace {

platform::FilePath managementFile(const platform::FilePath& path) { return path + "xcschemes" + "xcschememanagement.plist"; }

}  // namespace

XCUserData::XCUserData(const platform::FilePath& path) {
  if (!path.exists()) throw XCUserDataError::notFound(path);
  userName = path.lastComponentWithoutExtension();
  schemes = SchemeFolder::read(path + "xcschemes", readSchemes_);
  const platform::FilePath management = managementFile(path);
  try {
    XCSchemeManagement read = XCSchemeManagement::at(management);
    readSchemeManagement_ = readDocument(management, [&] { return writePropertyListDocument(read.encode(), "XCSchemeManagement"); });
    schemeManagement = std::move(read);
  } catch (const std::exception&) {
    // Absent or unreadable: left out, and left alone on disk.
  }
  breakpoints = readBreakpointList(path, readBreakpoints_);
}

void XCUserData::writeSchemes(const platform::FilePath& path) const { writeSchemes(path, checkSchemes(path)); }

void XCUserData::writeBreakpoints(const platform::FilePath& path) const { writeBreakpoints(path, checkBreakpoints(path)); }

void XCUserData::writeSchemeManagement(const platform::FilePath& path) const {
  if (schemeManagement) {
    writeDocument(managementFile(path), writePropertyListDocument(schemeManagement->encode(), "XCSchemeManagement"),
                  readSchemeManagement_);
  }
}

void XCUserData::writeSchemes(const platform::FilePath& path, const Texts& texts) const {
  SchemeFolder::write(path + "xcschemes", schemes, texts.schemes, readSchemes_, false);
}

void XCUserData::writeBreakpoints(const platform::FilePath& path, const Texts& texts) const {
  if (breakpoints) writeDocument(breakpointListFile(path), texts.breakpoints.value(), readBreakpoints_);
}

XCUserData::Texts XCUserData::checkSchemes(const platform::FilePath& path) const {
  return Texts{SchemeFolder::checkWritable(path + "xcschemes", schemes), std::nullopt, std::nullopt};
}

XCUserData::Texts XCUserData::checkBreakpoints(const platform::FilePath& path) const {
  if (!breakpoints) return {};
  checkFileCanBeWritten(breakpointListFile(path));
  return Texts{{}, breakpoints->rawContents(), std::nullopt};
}

XCUserData::Texts XCUserData::checkWritable(const platform::FilePath& path) const {
  Texts texts = checkSchemes(path);
  texts.breakpoints = checkBreakpoints(path).breakpoints;
  if (schemeManagement) {
    checkFileCanBeWritten(managementFile(path));
    texts.schemeManagement = writePropertyListDocument(schemeManagement->encode(), "XCSchemeManagement");
  }
  return texts;
}

void XCUserData::write(const platform::FilePath& path, bool) { write(path, checkWritable(path)); }

void XCUserData::write(const platform::FilePath& path, const Texts& texts) const {
  writeSchemes(path, texts);
  writeBreakpoints(path, texts);
  if (schemeManagement) writeDocument(managementFile(path), texts.schemeManagement.value(), readSchemeManagement_);
}

platform::FilePath XCUserData::path(const platform::FilePath& bundle) { return bundle + "xcuserdata"; }

platform::FilePath XCUserData::path(const platform::FilePath& bundle, const std::string& userName) {
  return path(bundle) + (userName + ".xcuserdatad");
}

bool XCUserData::operator==(const XCUserData& other) const {
  return userName == other.userName && schemes == other.schemes && breakpoints == other.breakpoints &&
         schemeManagement == other.schemeManagement;
}

}  // namespace tessel
