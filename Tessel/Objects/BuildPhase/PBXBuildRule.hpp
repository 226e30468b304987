#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

// How files of one type or name pattern are processed in a target: by one of Xcode's compilers
// or by a script, with the output files it produces.
class PBXBuildRule : public PBXObject, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXBuildRule; }

  std::string compilerSpec;
  std::optional<std::string> filePatterns;
  std::string fileType;
  bool isEditable = false;
  std::optional<std::string> name;
  std::vector<std::string> outputFiles;
  std::optional<std::vector<std::string>> inputFiles;
  std::optional<std::vector<std::string>> outputFilesCompilerFlags;
  std::optional<std::string> script;
  std::optional<bool> runOncePerArchitecture;

  // "compilerSpec", "fileType", "isEditable" and "outputFiles" always, the other fields when set;
  // the key's comment is the class name.
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXBuildRule() = default;
  PBXBuildRule(std::string compilerSpec, std::string fileType, bool isEditable = false,
               std::optional<std::string> filePatterns = std::nullopt, std::optional<std::string> name = std::nullopt,
               std::vector<std::string> outputFiles = {},
               std::optional<std::vector<std::string>> inputFiles = std::nullopt,
               std::optional<std::vector<std::string>> outputFilesCompilerFlags = std::nullopt,
               std::optional<std::string> script = std::nullopt,
               std::optional<bool> runOncePerArchitecture = std::nullopt)
      : compilerSpec(std::move(compilerSpec)),
        filePatterns(std::move(filePatterns)),
        fileType(std::move(fileType)),
        isEditable(isEditable),
        name(std::move(name)),
        outputFiles(std::move(outputFiles)),
        inputFiles(std::move(inputFiles)),
        outputFilesCompilerFlags(std::move(outputFilesCompilerFlags)),
        script(std::move(script)),
        runOncePerArchitecture(runOncePerArchitecture) {}
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
