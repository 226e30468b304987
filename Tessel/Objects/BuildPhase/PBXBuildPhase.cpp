/*
 * Maps build-phase kinds to their texts and implements the fields every build phase shares. A
 * phase keeps its build files as references: files() resolves them, setFiles stores them and links
 * each build file back to the phase, and add reuses or creates a build file through these two.
 * Writing emits the shared keys and comments each listed identifier with its file name and the
 * phase's display name.
 */
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"

#include <array>
#include <utility>

#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/Files/PBXFileElement.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

namespace {

// rawValue indexes this array by the enum's value, so the entries must keep the order of
// BuildPhase's enumerators: sources is 0 and carbonResources, "Rez", is 6.
constexpr std::array<std::pair<BuildPhase, std::string_view>, 7> kRawValues = {{
    {BuildPhase::sources, "Sources"},
    {BuildPhase::frameworks, "Frameworks"},
    {BuildPhase::resources, "Resources"},
    {BuildPhase::copyFiles, "CopyFiles"},
    {BuildPhase::runScript, "Run Script"},
    {BuildPhase::headers, "Headers"},
    {BuildPhase::carbonResources, "Rez"},
}};

}  // namespace

std::string_view rawValue(BuildPhase phase) { return kRawValues[static_cast<std::size_t>(phase)].second; }

// An exact, case-sensitive match found by a linear scan of the seven entries; "sources" or
// "RunScript" give none.
std::optional<BuildPhase> buildPhaseNamed(std::string_view rawValue) {
  for (const auto& [phase, text] : kRawValues) {
    if (text == rawValue) return phase;
  }
  return std::nullopt;
}

void PBXBuildPhase::decode(ObjectDecoder& decoder) {
  // A missing mask takes the default with all 31 low bits set, and a missing deployment flag reads
  // as false.
  buildActionMask = decoder.decodeIntIfPresent("buildActionMask").value_or(defaultBuildActionMask);
  // Unlike a new phase, a decoded phase without "files" has no list at all, and plistFields then
  // leaves the key out.
  fileReferences = decoder.decodeReferencesIfPresent("files");
  inputFileListPaths = decoder.decodeStringsIfPresent("inputFileListPaths");
  outputFileListPaths = decoder.decodeStringsIfPresent("outputFileListPaths");
  runOnlyForDeploymentPostprocessing = decoder.decodeIntBoolIfPresent("runOnlyForDeploymentPostprocessing").value_or(false);
  PBXContainerItem::decode(decoder);
}

std::optional<std::vector<std::shared_ptr<PBXBuildFile>>> PBXBuildPhase::files() const {
  if (!fileReferences) return std::nullopt;
  return resolveAll<PBXBuildFile>(*fileReferences);
}

void PBXBuildPhase::setFiles(const std::optional<std::vector<std::shared_ptr<PBXBuildFile>>>& files) {
  if (!files) {
    fileReferences.reset();
    return;
  }
  // Each given build file's back-link is set before the list is replaced; build files left out of
  // the new list keep their old link.
  auto self = sharedSelf(*this);
  for (const auto& file : *files) file->buildPhase = self;
  fileReferences = referencesOf(*files);
}

std::shared_ptr<PBXBuildFile> PBXBuildPhase::add(const std::shared_ptr<PBXFileElement>& file) {
  auto current = files().value_or(std::vector<std::shared_ptr<PBXBuildFile>>{});
  for (const auto& buildFile : current) {
    // Matching compares the element's reference, so a build file that names only a product (a null
    // fileReference) is never reused here.
    if (buildFile->fileReference && *buildFile->fileReference == *file->reference()) return buildFile;
  }
  // objects() is reached only when no listed build file matches, so a phase in no store still
  // returns an existing match without throwing.
  auto store = objects();
  auto buildFile = PBXObject::create<PBXBuildFile>(file);
  store->add(buildFile);
  // A phase without a list gets one, so that the new build file is written.
  current.push_back(buildFile);
  // setFiles relinks every listed build file to this phase and rebuilds the reference list with
  // the new one at the end.
  setFiles(current);
  return buildFile;
}

std::optional<std::string> PBXBuildPhase::keyComment() const { return displayName(); }

void PBXBuildPhase::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  containerFields(fields);
  fields.number("buildActionMask", buildActionMask);
  if (fileReferences) {
    const auto phaseName = displayName();
    // The phase name is computed once, outside the lambda; when it is none, every identifier is
    // written without a comment, and an identifier that resolves to no build file is commented
    // "(null) in <phase>".
    fields.identifiers("files", *fileReferences, [&](const PBXObjectReference& listed, std::string& out) {
      if (!phaseName) return false;
      appendBuildFileComment(out, listed.getObject<PBXBuildFile>().get(), *phaseName);
      return true;
    });
  }
  fields.textsIfPresent("inputFileListPaths", inputFileListPaths);
  fields.textsIfPresent("outputFileListPaths", outputFileListPaths);
  fields.flag("runOnlyForDeploymentPostprocessing", runOnlyForDeploymentPostprocessing);
}

bool PBXBuildPhase::isEqual(const PBXObject& other) const {
  auto phase = dynamic_cast<const PBXBuildPhase*>(&other);
  return phase && buildActionMask == phase->buildActionMask &&
         sameIdentifiers(fileReferences, phase->fileReferences) && inputFileListPaths == phase->inputFileListPaths &&
         outputFileListPaths == phase->outputFileListPaths &&
         runOnlyForDeploymentPostprocessing == phase->runOnlyForDeploymentPostprocessing &&
         PBXContainerItem::isEqual(other);
}

}  // namespace tessel
