#include "Tessel/Utils/XCConfig.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Platform/UnicodeText.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Errors/XCConfigError.hpp"

namespace tessel {

XCConfig::XCConfig(const XCConfig& other) : Writable(other), buildSettings(other.buildSettings) {
  // Level by level: each copied configuration gets copies of its includes' own settings and paths,
  // and its includes are then filled the same way.
  std::vector<std::pair<XCConfig*, const XCConfig*>> pending{{this, &other}};
  while (!pending.empty()) {
    auto [copy, original] = pending.back();
    pending.pop_back();
    copy->includes.reserve(original->includes.size());
    for (const auto& include : original->includes) {
      copy->includes.push_back(Include{include.include, XCConfig({}, include.config.buildSettings)});
    }
    for (std::size_t i = 0; i < original->includes.size(); ++i) {
      pending.emplace_back(&copy->includes[i].config, &original->includes[i].config);
    }
  }
}

XCConfig::XCConfig(XCConfig&& other) noexcept = default;

XCConfig& XCConfig::operator=(const XCConfig& other) {
  if (this != &other) *this = XCConfig(other);
  return *this;
}

XCConfig& XCConfig::operator=(XCConfig&& other) noexcept = default;

XCConfig::~XCConfig() {
  // Taken apart one level at a time: every configuration destroyed here has no includes left, so
  // a deep chain does not recurse.
  std::vector<Include> pending = std::move(includes);
  while (!pending.empty()) {
    Include last = std::move(pending.back());
    pending.pop_back();
    for (auto& include : last.config.includes) pending.push_back(std::move(include));
    last.config.includes.clear();
  }
}


namespace {

// A compiled expression, shared by every load; matching makes its own match data, so several
// threads may use it at once.
class Regex {
 public:
  Regex(std::string_view pattern, std::uint32_t options) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &errorCode,
                          &errorOffset, nullptr);
    if (!code_) throw std::logic_error("invalid built-in regular expression");
  }
  ~Regex() { pcre2_code_free(code_); }
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  struct Match {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::string_view> groups;  // group 1 onwards
  };

  // The first match at or after `from`; none when there is none (or the engine gives up, which
  // only a pathological line makes it do).
  std::optional<Match> find(std::string_view text, std::size_t from = 0) const {
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(code_, nullptr), &pcre2_match_data_free);
    if (!data) throw std::bad_alloc();
    int count = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0, data.get(), nullptr);
    if (count <= 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    Match match{ovector[0], ovector[1], {}};
    for (int group = 1; group < count; ++group) {
      const auto begin = ovector[2 * group];
      const auto end = ovector[2 * group + 1];
      match.groups.push_back(begin == PCRE2_UNSET ? std::string_view() : text.substr(begin, end - begin));
    }
    return match;
  }

 private:
  pcre2_code* code_ = nullptr;
};

// `#include "path.xcconfig"` anywhere in a line, in any letter case. The path stops at the first
// closing quote, so a quoted name later on the line (in a comment, say) does not swallow it.
const Regex& includeRegex() {
  static const Regex regex(R"re(#include\s+"([^"]+\.xcconfig)")re", PCRE2_CASELESS);
  return regex;
}

// `NAME = value` at the start of a line. The name ends at the first "=" outside square brackets,
// so "A=B=1" sets A to "B=1" while "A[sdk=x*] = 1" keeps its condition. The value is taken lazily,
// with its double quotes when it has them, up to trailing white space, an optional semicolon, and
// the end of the line or a "//" comment.
const Regex& settingRegex() {
  static const Regex regex(R"re(^((?:[a-zA-Z0-9_*~]|\[[a-zA-Z0-9_=*~]*\])+)\s*=\s*("?.*?"?)\s*(?:;\s*)?(?=$|\/\/))re", 0);
  return regex;
}

// The files being loaded along the current include chain, outermost first, by their real paths.
struct LoadChain {
  std::vector<std::string> identities;
  std::vector<platform::FilePath> paths;
};

std::string identity(const platform::FilePath& path) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(path.string(), error);
  if (!error) return canonical.string();
  return path.absolute().normalized().string();
}

XCConfig load(const platform::FilePath& path, const std::optional<platform::FilePath>& projectPath, LoadChain& chain);

// An include's file loaded next to the including file, else next to the project; none when it
// cannot be loaded. Only the errors of the include chain as a whole (a cycle, too deep a chain)
// are passed on.
std::optional<XCConfig::Include> resolveInclude(std::string_view includeText, const platform::FilePath& includingFile,
                                                const std::optional<platform::FilePath>& projectPath,
                                                LoadChain& chain) {
  platform::FilePath include{std::string(includeText)};
  try {
    return XCConfig::Include{include, load(includingFile.parent() + include, projectPath, chain)};
  } catch (const XCConfigError&) {
    if (!projectPath) return std::nullopt;
    try {
      return XCConfig::Include{include, load(projectPath->parent() + include, projectPath, chain)};
    } catch (const XCConfigIncludeCycleError&) {
      throw;
    } catch (const XCConfigIncludeDepthError&) {
      throw;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  } catch (const XCConfigIncludeCycleError&) {
    throw;
  } catch (const XCConfigIncludeDepthError&) {
    throw;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

XCConfig load(const platform::FilePath& path, const std::optional<platform::FilePath>& projectPath, LoadChain& chain) {
  if (!path.exists()) throw XCConfigError::notFound(path);
  if (chain.paths.size() > XCConfigIncludeDepthError::kMaximumDepth) {
    throw XCConfigIncludeDepthError(chain.paths.front());
  }
  auto self = identity(path);
  for (const auto& open : chain.identities) {
    if (open == self) {
      auto files = chain.paths;
      files.push_back(path);
      throw XCConfigIncludeCycleError(path, std::move(files));
    }
  }

  const std::string text = path.read();
  if (!platform::isValidUtf8(text)) {
    throw platform::FileError(platform::FileError::Case::readFailed, path.string(), EILSEQ);
  }

  chain.identities.push_back(self);
  chain.paths.push_back(path);
  struct Pop {
    LoadChain& chain;
    ~Pop() {
      chain.identities.pop_back();
      chain.paths.pop_back();
    }
  } pop{chain};

  std::vector<XCConfig::Include> includes;
  XCConfig::BuildSettings settings;
  std::unordered_map<std::string, std::size_t> positions;

  std::string_view rest = text;
  while (true) {
    const auto newline = rest.find('\n');
    const std::string_view line = rest.substr(0, newline);

    // An include written after "//" is commented out.
    const auto comment = line.find("//");
    std::size_t from = 0;
    while (auto match = includeRegex().find(line, from)) {
      if (comment != std::string_view::npos && comment < match->start) break;
      if (auto include = resolveInclude(match->groups.at(0), path, projectPath, chain)) {
        includes.push_back(std::move(*include));
        break;
      }
      from = match->end;
    }

    if (auto match = settingRegex().find(line)) {
      std::string name(match->groups.at(0));
      std::string value(match->groups.at(1));
      auto [position, inserted] = positions.try_emplace(name, settings.size());
      if (inserted) {
        settings.emplace_back(std::move(name), std::move(value));
      } else {
        settings[position->second].second = std::move(value);
      }
    }

    if (newline == std::string_view::npos) break;
    rest.remove_prefix(newline + 1);
  }
  return XCConfig(std::move(includes), std::move(settings));
}

// Each included configuration (later includes first) followed by its own include tree, in the same
// order; walked with a stack of its own so that a deep tree does not recurse.
void appendFlattened(const std::vector<XCConfig::Include>& includes, std::vector<XCConfig>& out) {
  std::vector<const XCConfig*> pending;
  for (const auto& include : includes) pending.push_back(&include.config);
  while (!pending.empty()) {
    const XCConfig* next = pending.back();
    pending.pop_back();
    out.emplace_back(std::vector<XCConfig::Include>{}, next->buildSettings);
    for (const auto& include : next->includes) pending.push_back(&include.config);
  }
}

// Why a text whose characters are fine cannot stand on a line of a settings file: the reader would
// give it back otherwise.
enum class LineFault : std::uint8_t {
  lineBreak,          // a line feed or carriage return, which would end the line
  commentStart,       // "//", where the reader's comment starts
  edgeWhiteSpace,     // white space at either end, which the reader trims
  trailingSemicolon,  // a final ";", which the reader takes for the end of the setting
  includeDirective,   // an include line within the text, which the reader would follow
  notSettingName,     // a name outside the grammar the reader takes names in
  notIncludePath,     // a path the reader's include line does not take as it is
};

// What is wrong, as a phrase that follows "the text" or "the key".
std::string_view describe(LineFault fault) {
  switch (fault) {
    case LineFault::lineBreak: return "holds a line break";
    case LineFault::commentStart: return "holds \"//\", which would start a comment";
    case LineFault::edgeWhiteSpace: return "begins or ends with white space";
    case LineFault::trailingSemicolon: return "ends with \";\"";
    case LineFault::includeDirective: return "holds an include directive";
    case LineFault::notSettingName: return "is not a setting name";
    case LineFault::notIncludePath: return "is not a path an include line can hold";
  }
  return "cannot stand on a line of a settings file";
}

[[noreturn]] void refuse(std::string key, bool inKey, platform::TextFault fault) {
  throw TesselWritingError::invalidText({}, "XCConfig", std::move(key), inKey, fault);
}
[[noreturn]] void refuse(std::string key, bool inKey, LineFault fault) {
  throw TesselWritingError::invalidText({}, "XCConfig", std::move(key), inKey, std::string(describe(fault)));
}

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
// What the setting expression's `\s` takes: space, tab, line feed, vertical tab, form feed and
// carriage return.
bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The rules follow from the reader: lines end at a line feed; the include expression is looked for
// anywhere in a line; the setting expression takes the name in its own grammar, trims white space
// around the value, and ends the value before a final ";" or at "//".
void checkInclude(const std::string& include) {
  if (const auto fault = platform::textFault(include); fault != platform::TextFault::none) {
    refuse("#include", false, fault);
  }
  if (std::any_of(include.begin(), include.end(), isLineBreak)) {
    refuse("#include", false, LineFault::lineBreak);
  }
  const std::string line = "#include \"" + include + "\"";
  const auto match = includeRegex().find(line);
  if (!match || match->start != 0 || match->groups.at(0) != include) {
    refuse("#include", false, LineFault::notIncludePath);
  }
}

void checkSetting(const std::string& name, const std::string& value) {
  using platform::TextFault;
  if (const auto fault = platform::textFault(name); fault != TextFault::none) refuse({}, true, fault);
  // The name alone decides what the expression takes for it: the text that follows it is " = ".
  const std::string line = name + " = ";
  const auto match = settingRegex().find(line);
  if (!match || match->groups.at(0) != name) refuse({}, true, LineFault::notSettingName);
  if (const auto fault = platform::textFault(value); fault != TextFault::none) refuse(name, false, fault);
  if (value.empty()) return;
  if (std::any_of(value.begin(), value.end(), isLineBreak)) refuse(name, false, LineFault::lineBreak);
  if (value.find("//") != std::string::npos) refuse(name, false, LineFault::commentStart);
  if (isWhiteSpace(value.front()) || isWhiteSpace(value.back())) refuse(name, false, LineFault::edgeWhiteSpace);
  if (value.back() == ';') refuse(name, false, LineFault::trailingSemicolon);
  if (includeRegex().find(value)) refuse(name, false, LineFault::includeDirective);
}

bool sameSettings(const XCConfig::BuildSettings& a, const XCConfig::BuildSettings& b) {
  if (a.size() != b.size()) return false;
  std::unordered_map<std::string_view, std::string_view> table;
  for (const auto& [name, value] : a) table.emplace(name, value);
  for (const auto& [name, value] : b) {
    auto found = table.find(name);
    if (found == table.end() || found->second != value) return false;
  }
  return true;
}

}  // namespace

std::string XCConfigIncludeCycleError::description() const {
  std::string text = "The .xcconfig file " + path_.string() + " includes itself:";
  for (std::size_t i = 0; i < chain_.size(); ++i) text += (i == 0 ? " " : " -> ") + chain_[i].string();
  return text;
}

std::string XCConfigIncludeDepthError::description() const {
  return "The .xcconfig file " + path_.string() + " includes files nested more than " + std::to_string(kMaximumDepth) +
         " levels deep";
}

XCConfig::XCConfig(std::vector<Include> includes, BuildSettings buildSettings)
    : includes(std::move(includes)), buildSettings(std::move(buildSettings)) {}

XCConfig::XCConfig(const platform::FilePath& path, const std::optional<platform::FilePath>& projectPath)
    : XCConfig([&] {
        LoadChain chain;
        return load(path, projectPath, chain);
      }()) {}

XCConfig::BuildSettings XCConfig::flattenedBuildSettings() const {
  BuildSettings merged = buildSettings;
  std::unordered_set<std::string> names;
  for (const auto& setting : merged) names.insert(setting.first);
  std::vector<XCConfig> tree;
  appendFlattened(includes, tree);
  for (const auto& configuration : tree) {
    for (const auto& setting : configuration.buildSettings) {
      if (names.contains(setting.first)) continue;
      names.insert(setting.first);
      merged.push_back(setting);
    }
  }
  return merged;
}

std::vector<XCConfig> XCConfig::flattened(const std::vector<XCConfig>& configurations) {
  std::vector<XCConfig> out;
  for (auto it = configurations.rbegin(); it != configurations.rend(); ++it) {
    out.emplace_back(std::vector<Include>{}, it->buildSettings);
    appendFlattened(it->includes, out);
  }
  return out;
}

void XCConfig::write(const platform::FilePath& path, bool /*override*/) {
  // A file the reader would refuse, or read back otherwise than it was set, is never written: the
  // texts are checked before the file is.
  for (const auto& include : includes) checkInclude(include.include.string());
  // The reader keeps one value a name, so a name set twice would come back once.
  std::unordered_set<std::string_view> names;
  for (const auto& [name, value] : buildSettings) {
    checkSetting(name, value);
    if (!names.insert(name).second) throw TesselWritingError::duplicateKey({}, "XCConfig", name);
  }
  std::string text;
  for (const auto& include : includes) text += "#include \"" + include.include.string() + "\"\n";
  text += "\n\n";
  for (const auto& [name, value] : buildSettings) text += name + " = " + value + "\n";
  text += "\n";
  // The atomic replace leaves the old file when the write fails, which deleting first would not.
  path.write(text);
}

bool XCConfig::operator==(const XCConfig& other) const {
  std::vector<std::pair<const XCConfig*, const XCConfig*>> pending{{this, &other}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    if (a->includes.size() != b->includes.size() || !sameSettings(a->buildSettings, b->buildSettings)) return false;
    for (std::size_t i = 0; i < a->includes.size(); ++i) {
      if (a->includes[i].include != b->includes[i].include) return false;
      pending.emplace_back(&a->includes[i].config, &b->includes[i].config);
    }
  }
  return true;
}

}  // namespace tessel
