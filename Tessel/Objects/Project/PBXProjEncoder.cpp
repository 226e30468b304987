#include "Tessel/Objects/Project/PBXProjEncoder.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <exception>
#include <memory>
#include <typeinfo>
#include <vector>

#include "Platform/Parallel.hpp"
#include "Platform/UnicodeText.hpp"
#include "Tessel/Errors/PBXProjEncoderError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Utils/ReferenceGenerator.hpp"

namespace tessel {

namespace {

// A text that the file cannot hold, on its way out to the entry that holds it: each dictionary on
// the way names the key it stands under (the innermost one wins), and the entry makes the error.
struct InvalidText {
  platform::TextFault fault;
  bool inKey = false;
  std::optional<std::string> key;
};

[[noreturn, gnu::cold, gnu::noinline]] void refuse(platform::TextFault fault) {
  throw InvalidText{fault, false, std::nullopt};
}

// A key given twice in one dictionary, on its way out to the entry that holds it.
struct DuplicateKey {
  std::string key;
};

[[noreturn, gnu::cold, gnu::noinline]] void refuseDuplicate(std::string_view key) { throw DuplicateKey{std::string(key)}; }

// A dictionary that holds a key twice would be written with both, and read back with the last
// only: the next write would differ. Sorted for writing, equal keys stand side by side, except
// that an "isa" without comment goes first wherever its twin sorts.
// (The texts are compared by hand: more calls of the string comparison in this file would make the
// compiler stop inlining it, and the key order of every entry would pay for a call.)
template <class Sorted, class KeyOf>
void refuseDuplicateKeys(const Sorted& sorted, KeyOf keyOf) {
  if (sorted.size() < 2) return;
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
  };
  const bool firstIsIsa = same(keyOf(sorted.front()), "isa");
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const std::string_view key = keyOf(sorted[i]);
    if (same(key, keyOf(sorted[i - 1])) || (firstIsIsa && same(key, "isa"))) [[unlikely]] refuseDuplicate(key);
  }
}

// Where the writer is: how many tabs start a line, and whether lines are broken at all.
struct WriterState {
  unsigned indent = 0;
  bool multiline = true;
};

// "isa" (without comment) first, then the keys in Unicode order.
bool keyBefore(std::string_view a, bool aIsIsa, std::string_view b, bool bIsIsa) {
  if (aIsIsa) return !bIsIsa;
  if (bIsIsa) return false;
  return platform::unicodeLess(a, b);
}

// A stable sort that allocates nothing for the few keys of an entry; std::stable_sort takes a
// buffer from the heap on every call.
template <class Iterator, class Less>
void sortStably(Iterator begin, Iterator end, Less less) {
  if (end - begin > 32) {
    std::stable_sort(begin, end, less);
    return;
  }
  for (Iterator i = begin + (begin != end); i < end; ++i) {
    auto value = std::move(*i);
    Iterator j = i;
    for (; j != begin && less(value, *(j - 1)); --j) *j = std::move(*(j - 1));
    *j = std::move(value);
  }
}

// The text being written: a buffer that grows like a string's, with appends that stay inline
// (most pieces are a few characters long, and a literal's length is known where it is appended).
class Output {
 public:
  // Never without a buffer, so that even an empty append copies to a valid address.
  Output() { reallocate(256); }

  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }
  // Only ever shrinks: drops what was written from `size` on.
  void resize(std::size_t size) { size_ = std::min(size, size_); }
  void clear() { size_ = 0; }
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) reallocate(capacity);
  }

  [[gnu::always_inline]] void append(const char* text, std::size_t length) {
    if (capacity_ - size_ < length) [[unlikely]] grow(length);
    copy(data_.get() + size_, text, length);
    size_ += length;
  }
  [[gnu::always_inline]] void append(std::string_view text) { append(text.data(), text.size()); }
  void append(std::string_view text, std::size_t position, std::size_t length = std::string_view::npos) {
    append(text.substr(position, length));
  }
  [[gnu::always_inline]] void append(std::size_t count, char c) {
    if (capacity_ - size_ < count) [[unlikely]] grow(count);
    std::memset(data_.get() + size_, c, count);
    size_ += count;
  }
  template <std::size_t N>
  [[gnu::always_inline]] Output& operator+=(const char (&literal)[N]) {
    append(literal, N - 1);
    return *this;
  }
  [[gnu::always_inline]] Output& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  [[gnu::always_inline]] Output& operator+=(char c) {
    if (size_ == capacity_) [[unlikely]] grow(1);
    data_[size_++] = c;
    return *this;
  }

  // A text in its written form: bare, or quoted with escapes. A text that holds a zero character
  // or is not UTF-8 is refused (InvalidText): the file could not be read back.
  void text(std::string_view text) {
    if (writtenBare(text)) {
      append(text);
      return;
    }
    quoted_.clear();
    if (const platform::TextFault fault = appendQuotedString(quoted_, text); fault != platform::TextFault::none)
        [[unlikely]] {
      refuse(fault);
    }
    append(quoted_);
  }

 private:
  // Most appends are a few characters (a key, an identifier, a name): those are copied inline, in
  // two overlapping moves, where a library copy would cost a call each.
  [[gnu::always_inline]] static void copy(char* to, const char* from, std::size_t length) {
    auto move = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
      char head[N], tail[N];
      std::memcpy(head, from, N);
      std::memcpy(tail, from + length - N, N);
      std::memcpy(to, head, N);
      std::memcpy(to + length - N, tail, N);
    };
    if (length > 32) {
      std::memcpy(to, from, length);
    } else if (length >= 16) {
      move(std::integral_constant<std::size_t, 16>{});
    } else if (length >= 8) {
      move(std::integral_constant<std::size_t, 8>{});
    } else if (length >= 4) {
      move(std::integral_constant<std::size_t, 4>{});
    } else if (length > 0) {
      to[0] = from[0];
      to[length / 2] = from[length / 2];
      to[length - 1] = from[length - 1];
    }
  }

  [[gnu::noinline]] void grow(std::size_t more) { reallocate(std::max({size_ + more, capacity_ * 2, std::size_t{256}})); }
  void reallocate(std::size_t capacity) {
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::string quoted_;
};

// The layout of the written text: values, arrays and dictionaries at the current indent, on
// several lines or on one.
class EntryWriter {
 public:
  EntryWriter(Output& out, WriterState state) : out_(out), state_(state) {}

  void entry(const CommentedString& key, const PlistValue& value, bool multiline) {
    bool outer = state_.multiline;
    if (outer) tabs();
    state_.multiline = multiline;
    this->key(key.string);
    if (key.comment) comment(*key.comment);
    out_ += " = ";
    try {
      this->value(value);
    } catch (InvalidText& invalid) {
      if (!invalid.key) invalid.key = key.string;
      throw;
    }
    out_ += ';';
    state_.multiline = outer;
    out_ += outer ? '\n' : ' ';
  }

  void value(const PlistValue& value) {
    if (auto string = value.string()) {
      commented(string->string, string->comment);
    } else if (auto array = value.array()) {
      open('(');
      for (const auto& element : *array) {
        elementStart();
        this->value(element);
        elementEnd();
      }
      close(')');
    } else {
      dictionary(*value.dictionary());
    }
  }

  void texts(const std::vector<std::string>& values) {
    open('(');
    for (const auto& text : values) {
      elementStart();
      out_.text(text);
      elementEnd();
    }
    close(')');
  }

  // `scratch` holds each comment while it is checked for "*/".
  void identifiers(const std::vector<ReferencePtr>& references, const PlistFields::CommentOf& commentOf,
                   std::string& scratch) {
    open('(');
    for (const auto& reference : references) {
      if (!reference) continue;
      elementStart();
      out_.text(reference->value());
      scratch.clear();
      if (commentOf(*reference, scratch)) comment(scratch);
      elementEnd();
    }
    close(')');
  }

  // An untyped value as plistValue() would turn it into values: dates and data are left out.
  void untyped(const platform::PropertyList& value) {
    if (auto text = value.string()) {
      out_.text(*text);
    } else if (auto array = value.array()) {
      open('(');
      for (const auto& element : *array) {
        if (!writable(element)) continue;
        elementStart();
        untyped(element);
        elementEnd();
      }
      close(')');
    } else if (auto dictionary = value.dictionary()) {
      untyped(*dictionary);
    } else {
      out_.text(*untypedText(value));
    }
  }

  void untyped(const platform::PlistDictionary& entries) {
    open('{');
    std::vector<const std::pair<std::string, platform::PropertyList>*> sorted;
    sorted.reserve(entries.size());
    for (const auto& entry : entries) {
      if (writable(entry.second)) sorted.push_back(&entry);
    }
    sortStably(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
      return keyBefore(a->first, a->first == "isa", b->first, b->first == "isa");
    });
    refuseDuplicateKeys(sorted, [](const auto* entry) -> std::string_view { return entry->first; });
    for (const auto* entry : sorted) {
      if (state_.multiline) tabs();
      key(entry->first);
      out_ += " = ";
      try {
        untyped(entry->second);
      } catch (InvalidText& invalid) {
        if (!invalid.key) invalid.key = entry->first;
        throw;
      }
      out_ += ';';
      out_ += state_.multiline ? '\n' : ' ';
    }
    close('}');
  }

  template <class Comment>
  void commented(std::string_view text, const std::optional<Comment>& comment) {
    out_.text(text);
    if (comment) this->comment(*comment);
  }

  // " /* comment */" after a value.
  void comment(std::string_view comment) {
    out_ += " /* ";
    // Comments are written as they are, except that "*/" would end the comment early and
    // corrupt the file: that pair is broken up. A comment is made from texts of the objects, each
    // of which is refused where it stands itself; the comment only keeps the file readable text
    // (a zero character or a byte that is no UTF-8 becomes U+FFFD).
    if (isPlainComment(comment)) {
      out_.append(comment);
      out_ += " */";
      return;
    }
    std::size_t start = 0;
    for (std::size_t end = comment.find("*/"); end != std::string_view::npos; end = comment.find("*/", start)) {
      platform::appendReplacingFaults(out_, comment.substr(start, end - start));
      out_ += "* /";
      start = end + 2;
    }
    platform::appendReplacingFaults(out_, comment.substr(start));
    out_ += " */";
  }

  // A dictionary key; one the file cannot hold is refused as a key (of the dictionary that the
  // caller names).
  void key(std::string_view text) {
    try {
      out_.text(text);
    } catch (InvalidText& invalid) {
      invalid.inKey = true;
      throw;
    }
  }

  void open(char c) {
    out_ += c;
    if (state_.multiline) out_ += '\n';
    ++state_.indent;
  }

  void close(char c) {
    --state_.indent;
    if (state_.multiline) tabs();
    out_ += c;
  }

  void tabs() { out_.append(state_.indent, '\t'); }

 private:
  static bool writable(const platform::PropertyList& value) {
    return value.type() != platform::PropertyList::Type::date && value.type() != platform::PropertyList::Type::data;
  }

  void elementStart() {
    if (state_.multiline) tabs();
  }

  void elementEnd() {
    out_ += ',';
    out_ += state_.multiline ? '\n' : ' ';
  }

  void dictionary(const PlistValue::Dictionary& entries) {
    open('{');
    std::vector<const std::pair<CommentedString, PlistValue>*> sorted;
    sorted.reserve(entries.size());
    for (const auto& entry : entries) sorted.push_back(&entry);
    auto isIsa = [](const CommentedString& key) { return !key.comment && key.string == "isa"; };
    sortStably(sorted.begin(), sorted.end(), [&](const auto* a, const auto* b) {
      return keyBefore(a->first.string, isIsa(a->first), b->first.string, isIsa(b->first));
    });
    refuseDuplicateKeys(sorted, [](const auto* pair) -> std::string_view { return pair->first.string; });
    for (const auto* pair : sorted) entry(pair->first, pair->second, state_.multiline);
    close('}');
  }

  Output& out_;
  WriterState state_;
};

// Renders entries straight from the objects' field descriptions, each field's line straight into
// the output as it is given. Kinds mostly give their keys in order; when they do not (or give a
// key twice), the lines are put in order afterwards.
class FieldsRenderer final : public PlistFields {
 public:
  // `kind` names the object in errors; when empty, the entry's own "isa" does.
  void entry(Output& out, const PlistSerializable& object, const PBXProj& proj, std::string_view identifier,
             bool multiline, std::string_view kind) {
    const std::size_t entryStart = out.size();
    out_ = &out;
    multiline_ = multiline;
    fields_.clear();
    ordered_ = true;
    try {
      EntryWriter writer(out, WriterState{kEntryIndent, multiline});
      writer.tabs();
      out.text(identifier);
      comment_.clear();
      if (object.appendKeyCommentIn(proj, comment_)) writer.comment(comment_);
      out += " = ";
      writer.open('{');
      fieldsStart_ = out.size();
      object.plistFields(*this, proj);
      if (!ordered_) reorder();
      writer.close('}');
      out += ";\n";
    } catch (InvalidText& invalid) {
      // Before the fields, the identifier itself; else the field being written.
      std::string key = invalid.key ? std::move(*invalid.key) : fields_.empty() ? std::string() : std::string(fields_.back().key);
      std::string objectKind(kind.empty() ? writtenIsa() : kind);
      out.resize(entryStart);
      throw TesselWritingError::invalidText(std::string(identifier), std::move(objectKind), std::move(key),
                                            invalid.inKey, invalid.fault);
    } catch (DuplicateKey& duplicate) {
      refuseDuplicate(out, entryStart, identifier, kind, duplicate);
    } catch (...) {
      out.resize(entryStart);
      throw;
    }
  }

  void text(std::string_view key, std::string_view value) override {
    begin(key);
    out_->text(value);
    end();
  }
  void identifier(std::string_view key, std::string_view identifier,
                  std::optional<std::string_view> comment) override {
    begin(key);
    writer().commented(identifier, comment);
    end();
  }
  void texts(std::string_view key, const std::vector<std::string>& values) override {
    begin(key);
    writer().texts(values);
    end();
  }
  void identifiers(std::string_view key, const std::vector<ReferencePtr>& references,
                   const CommentOf& commentOf) override {
    begin(key);
    writer().identifiers(references, commentOf, comment_);
    end();
  }
  void untyped(std::string_view key, const platform::PlistDictionary& dictionary) override {
    begin(key);
    writer().untyped(dictionary);
    end();
  }
  void value(std::string_view key, const PlistValue& value) override {
    begin(key);
    writer().value(value);
    end();
  }

 private:
  static constexpr unsigned kEntryIndent = 2;

  // One field's line, `begin` to `end` of the output.
  struct Field {
    std::string_view key;
    bool isa;
    std::size_t begin;
    std::size_t end;
  };

  // "isa" first, then the keys in byte order: the kinds' keys are ASCII, whose Unicode order is
  // their byte order.
  [[gnu::always_inline]] static bool before(const Field& a, const Field& b) {
    if (a.isa) return !b.isa;
    if (b.isa) return false;
    // Keys mostly differ in their first letter.
    if (!a.key.empty() && !b.key.empty() && a.key[0] != b.key[0]) {
      return static_cast<unsigned char>(a.key[0]) < static_cast<unsigned char>(b.key[0]);
    }
    return a.key < b.key;
  }

  // The error for a key twice in a dictionary of the entry begun at `entryStart`, which is dropped.
  [[noreturn, gnu::cold, gnu::noinline]] void refuseDuplicate(Output& out, std::size_t entryStart,
                                                              std::string_view identifier, std::string_view kind,
                                                              DuplicateKey& duplicate) const {
    std::string objectKind(kind.empty() ? writtenIsa() : kind);
    out.resize(entryStart);
    throw TesselWritingError::duplicateKey(std::string(identifier), std::move(objectKind), std::move(duplicate.key));
  }

  // The value of the entry's "isa" as written so far; empty when it is not written yet.
  std::string_view writtenIsa() const {
    for (const Field& field : fields_) {
      if (!field.isa || field.end == 0) continue;
      std::string_view line = out_->view().substr(field.begin, field.end - field.begin);
      const auto equals = line.find(" = ");
      const auto semicolon = line.rfind(';');
      if (equals != std::string_view::npos && semicolon != std::string_view::npos && semicolon > equals + 3) {
        return line.substr(equals + 3, semicolon - equals - 3);
      }
    }
    return {};
  }

  // Field values sit one level inside the entry.
  EntryWriter writer() { return EntryWriter(*out_, WriterState{kEntryIndent + 1, multiline_}); }

  void begin(std::string_view key) {
    // Built in place: a copy of a field just written piecewise to the stack would wait for those
    // stores to land before it could be read as a whole.
    const bool first = fields_.empty();
    Field& field = fields_.emplace_back();
    field.key = key;
    field.isa = key == "isa";
    field.begin = out_->size();
    if (!first && !before(fields_[fields_.size() - 2], field)) ordered_ = false;
    if (multiline_) out_->append("\t\t\t", kEntryIndent + 1);
    // The keys are the kinds' own names, letters only, which are written bare (the test that
    // renders every kind both ways, the key written as any text, holds them to it).
    out_->append(key);
    out_->append(" = ", 3);
  }

  void end() {
    out_->append(multiline_ ? ";\n" : "; ", 2);
    fields_.back().end = out_->size();
  }

  // Puts the field lines in key order; of a key given twice, the last value counts (the last of
  // equal keys after a stable sort).
  void reorder() {
    lines_.assign(out_->view().substr(fieldsStart_));
    out_->resize(fieldsStart_);
    sortStably(fields_.begin(), fields_.end(), [](const Field& a, const Field& b) { return before(a, b); });
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const Field& field = fields_[i];
      if (i + 1 < fields_.size() && fields_[i + 1].key == field.key) continue;
      out_->append(lines_, field.begin - fieldsStart_, field.end - field.begin);
    }
  }

  Output* out_ = nullptr;
  bool multiline_ = true;
  bool ordered_ = true;
  std::size_t fieldsStart_ = 0;
  std::vector<Field> fields_;
  std::string lines_;
  std::string comment_;
};

struct Section {
  std::string_view name;
  StoreTable table;
  // Build files and file references take one line each and follow the file-list order.
  bool oneLine = false;
};

// Alphabetical by name, as Xcode writes them. The build-file section is written from the pairs of
// build files and their phases, not from the table itself.
constexpr Section kSections[] = {
    {"PBXAggregateTarget", StoreTable::aggregateTargets},
    {"PBXBuildFile", StoreTable::buildFiles, true},
    {"PBXBuildRule", StoreTable::buildRules},
    {"PBXContainerItemProxy", StoreTable::containerItemProxies},
    {"PBXCopyFilesBuildPhase", StoreTable::copyFilesBuildPhases},
    {"PBXFileReference", StoreTable::fileReferences, true},
    {"PBXFrameworksBuildPhase", StoreTable::frameworksBuildPhases},
    {"PBXGroup", StoreTable::groups},
    {"PBXHeadersBuildPhase", StoreTable::headersBuildPhases},
    {"PBXLegacyTarget", StoreTable::legacyTargets},
    {"PBXNativeTarget", StoreTable::nativeTargets},
    {"PBXProject", StoreTable::projects},
    {"PBXReferenceProxy", StoreTable::referenceProxies},
    {"PBXResourcesBuildPhase", StoreTable::resourcesBuildPhases},
    {"PBXRezBuildPhase", StoreTable::carbonResourcesBuildPhases},
    {"PBXShellScriptBuildPhase", StoreTable::shellScriptBuildPhases},
    {"PBXSourcesBuildPhase", StoreTable::sourcesBuildPhases},
    {"PBXTargetDependency", StoreTable::targetDependencies},
    {"PBXVariantGroup", StoreTable::variantGroups},
    {"XCBuildConfiguration", StoreTable::buildConfigurations},
    {"XCConfigurationList", StoreTable::configurationLists},
    {"XCRemoteSwiftPackageReference", StoreTable::remoteSwiftPackageReferences},
    {"XCSwiftPackageProductDependency", StoreTable::swiftPackageProductDependencies},
    {"XCVersionGroup", StoreTable::versionGroups},
};

// One entry of a section: the object that describes it and the identifier it is written under.
struct SectionEntry {
  const PlistSerializable* object;
  std::string_view identifier;
};

// Renders a section's entries and hands the text to the sink. Entries render on several threads,
// in runs of consecutive entries, each run into a text of its own; the runs are handed on in order,
// so the output is the same with any number of threads. When entries fail, the error of the first
// one in section order is thrown, as a serial run would.
void writeSection(const std::function<void(std::string_view)>& sink, std::string_view name,
                  const std::vector<SectionEntry>& entries, bool oneLine, const PBXProj& proj) {
  if (entries.empty()) return;
  std::string head = "\n/* Begin ";
  head.append(name).append(" section */\n");
  sink(head);
  constexpr std::size_t kRun = 256;
  constexpr std::size_t kSample = 8;
  const std::size_t runs = (entries.size() + kRun - 1) / kRun;
  std::vector<Output> texts(runs);
  std::vector<std::exception_ptr> failures(runs);
  platform::parallelFor(runs, [&](std::size_t run) {
    FieldsRenderer renderer;
    Output& text = texts[run];
    const std::size_t begin = run * kRun;
    const std::size_t end = std::min(entries.size(), begin + kRun);
    text.reserve((end - begin) * (oneLine ? 160 : 400));
    try {
      for (std::size_t index = begin; index < end; ++index) {
        renderer.entry(text, *entries[index].object, proj, entries[index].identifier, !oneLine, name);
        // Entries of one kind take about the same room: the first few tell how much the run needs.
        if (index == begin + kSample - 1 && end - begin > 2 * kSample) {
          text.reserve(text.size() / kSample * (end - begin) * 9 / 8);
        }
      }
    } catch (...) {
      failures[run] = std::current_exception();
    }
  });
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  for (const auto& text : texts) sink(text.view());
  std::string tail = "/* End ";
  tail.append(name).append(" section */\n");
  sink(tail);
}

void writeObjectsSection(const std::function<void(std::string_view)>& sink, const PBXProj& proj,
                         const Section& section, const PBXOutputSettings& settings) {
  auto table = proj.objects()->table(section.table);
  std::vector<const PBXObject*> ordered;
  ordered.reserve(table->size());
  for (const auto& [identifier, object] : *table) ordered.push_back(object.get());
  if (settings.projFileListOrder == PBXFileOrder::byFilename && section.table == StoreTable::fileReferences) {
    std::stable_sort(ordered.begin(), ordered.end(), [](const PBXObject* a, const PBXObject* b) {
      return sortUsingNames(static_cast<const PBXFileElement&>(*a), static_cast<const PBXFileElement&>(*b));
    });
  }
  std::vector<SectionEntry> entries;
  entries.reserve(ordered.size());
  // The cast from the object to its entry description crosses from one base to the other, which
  // is slow; within one class the two lie the same distance apart, so one cast per class serves.
  const std::type_info* lastClass = nullptr;
  std::ptrdiff_t offset = 0;
  for (const PBXObject* object : ordered) {
    const std::type_info& objectClass = typeid(*object);
    if (&objectClass != lastClass) {
      const auto* serializable = &dynamic_cast<const PlistSerializable&>(*object);
      offset = reinterpret_cast<const char*>(serializable) - reinterpret_cast<const char*>(object);
      lastClass = &objectClass;
    }
    entries.push_back({reinterpret_cast<const PlistSerializable*>(reinterpret_cast<const char*>(object) + offset),
                       object->uuid()});
  }
  writeSection(sink, section.name, entries, section.oneLine, proj);
}

void writeBuildFileSection(const std::function<void(std::string_view)>& sink, const PBXProj& proj,
                           const Section& section, const PBXOutputSettings& settings) {
  auto pairs = proj.objects()->buildPhaseFiles();
  std::vector<const PBXBuildPhaseFile*> ordered;
  ordered.reserve(pairs.size());
  for (const auto& pair : pairs) ordered.push_back(&pair);
  if (settings.projFileListOrder == PBXFileOrder::byFilename) {
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return sortUsingNames(*a->buildFile, *b->buildFile); });
  }
  std::vector<SectionEntry> entries;
  entries.reserve(ordered.size());
  for (const auto* pair : ordered) entries.push_back({pair, pair->buildFile->uuid()});
  writeSection(sink, section.name, entries, section.oneLine, proj);
}

// Re-sorts the build files of the phases whose kinds are sorted (never run-script or Rez phases).
void sortBuildPhases(const PBXProj& proj) {
  for (auto table : {StoreTable::copyFilesBuildPhases, StoreTable::frameworksBuildPhases,
                     StoreTable::headersBuildPhases, StoreTable::resourcesBuildPhases,
                     StoreTable::sourcesBuildPhases}) {
    for (const auto& phase : proj.objects()->view<PBXBuildPhase>(table).objects()) {
      auto files = phase->files();
      if (!files) continue;
      std::stable_sort(files->begin(), files->end(), [](const auto& a, const auto& b) { return sortUsingNames(*a, *b); });
      phase->setFiles(files);
    }
  }
}

void sortGroups(const PBXProj& proj, PBXNavigatorFileOrder order) {
  bool (*less)(const PBXFileElement&, const PBXFileElement&) = &sortGroupsFirst;
  if (order == PBXNavigatorFileOrder::byFilename) less = &sortUsingNames;
  for (const auto& group : proj.objects()->groups().objects()) {
    auto children = group->children();
    std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
    group->setChildren(children);
  }
}

// The reader looks the root project up among the document's objects, and reads every project
// object's configuration list: a root project the store does not hold (made and set as root, never
// added), or a project whose list was cleared, would be written into a file that does not load.
void checkProjects(const PBXProj& proj) {
  const auto& store = *proj.objects();
  const auto held = store.projects().find(proj.rootObjectReference->value());
  if (!held || held != proj.rootObjectReference->getObject<PBXProject>()) {
    throw PBXProjEncoderError::missingRootProject();
  }
  for (const auto& [identifier, project] : store.projects()) {
    if (!project.buildConfigurationListReference) throw PBXProjEncoderError::emptyBuildConfigurationListReference();
  }
}

// Reading a project file needs every project object's main group, and the root project's must be a
// group of the file; a text without them would be written, then refused when read.
void checkMainGroups(const PBXProj& proj) {
  const auto& store = *proj.objects();
  for (const auto& [identifier, project] : store.projects()) {
    if (!project.mainGroupReference) throw PBXProjEncoderError::emptyMainGroupReference();
  }
  auto root = proj.rootObjectReference->getObject<PBXProject>();
  if (!root) return;  // the identifier generation has reported it
  const auto& mainGroup = root->mainGroupReference;
  if (!mainGroup || !std::dynamic_pointer_cast<PBXGroup>(store.get(*mainGroup))) {
    throw PBXProjEncoderError::emptyMainGroupReference();
  }
}

}  // namespace

void PBXProjEncoder::encode(PBXProj& proj, const std::function<void(std::string_view)>& sink) const {
  ReferenceGenerator(outputSettings_).generateReferences(proj);
  if (!proj.rootObjectReference) throw PBXProjEncoderError::emptyProjectReference();
  checkProjects(proj);
  checkMainGroups(proj);
  if (outputSettings_.projBuildPhaseFileOrder == PBXBuildPhaseFileOrder::byFilename) sortBuildPhases(proj);
  if (outputSettings_.projNavigatorFileOrder != PBXNavigatorFileOrder::unsorted) {
    sortGroups(proj, outputSettings_.projNavigatorFileOrder);
  }

  // One section at a time: only one section's text is held before it is handed on. A failing
  // object ends the encode.
  Output out;
  out += "// !$*UTF8*$!\n{\n";
  EntryWriter top(out, WriterState{1, true});
  top.entry("archiveVersion", std::to_string(proj.archiveVersion), true);
  top.entry("classes", PlistValue::makeDictionary({}), true);
  top.entry("objectVersion", std::to_string(proj.objectVersion), true);
  out += "\tobjects = {\n";
  sink(out.view());
  for (const auto& section : kSections) {
    if (section.table == StoreTable::buildFiles) {
      writeBuildFileSection(sink, proj, section, outputSettings_);
    } else {
      writeObjectsSection(sink, proj, section, outputSettings_);
    }
  }
  out.clear();
  out += "\t};\n";
  try {
    top.entry("rootObject", CommentedString(std::string(proj.rootObjectReference->value()), "Project object"), true);
  } catch (InvalidText& invalid) {
    throw TesselWritingError::invalidText({}, "PBXProj", "rootObject", false, invalid.fault);
  }
  out += "}\n";
  sink(out.view());
}

std::string PBXProjEncoder::encode(PBXProj& proj) const {
  std::string text;
  encode(proj, [&text](std::string_view piece) { text.append(piece); });
  return text;
}

void renderEntry(std::string& out, const CommentedString& key, const PlistValue& value, bool multiline,
                 unsigned indent) {
  Output text;
  try {
    EntryWriter(text, WriterState{indent, true}).entry(key, value, multiline);
  } catch (InvalidText& invalid) {
    throw TesselWritingError::invalidText({}, {}, invalid.key.value_or(key.string), invalid.inKey, invalid.fault);
  } catch (DuplicateKey& duplicate) {
    throw TesselWritingError::duplicateKey({}, {}, std::move(duplicate.key));
  }
  out.append(text.view());
}

void renderEntry(std::string& out, const PlistSerializable& object, const PBXProj& proj, std::string_view identifier,
                 bool multiline) {
  Output text;
  FieldsRenderer().entry(text, object, proj, identifier, multiline, {});
  out.append(text.view());
}

}  // namespace tessel
