#include "Platform/PropertyListReader.hpp"

#include <plist/plist.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/OldStylePropertyListReader.hpp"

namespace platform {
namespace {

using Case = PropertyListError::Case;

bool isBinary(std::string_view bytes) { return bytes.starts_with("bplist"); }

bool isXml(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const auto start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  bytes.remove_prefix(start);
  return bytes.starts_with("<?") || bytes.starts_with("<!") || bytes.starts_with("<plist");
}

// The text of an <integer> element that starts at `at` (its content: character data and CDATA
// sections, up to the next tag), and whether it lies in the range the model holds, -2^63 to
// 2^64-1. libplist reads the text as the C library does (base from the prefix, a leading "-" for a
// signed value) and keeps the nearest bound, or worse, for a number outside: such a number is
// refused instead of being changed without a word.
bool integerInRange(std::string_view xml, std::size_t at) {
  std::string text;
  while (at < xml.size()) {
    if (xml.substr(at).starts_with("<![CDATA[")) {
      const std::size_t end = xml.find("]]>", at);
      if (end == std::string_view::npos) return true;  // unterminated: libplist rejects it
      text.append(xml.substr(at + 9, end - at - 9));
      at = end + 3;
      continue;
    }
    if (xml[at] == '<') break;
    text.push_back(xml[at++]);
  }
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return true;
  errno = 0;
  char* end = nullptr;
  if (text[start] == '-') {
    static_cast<void>(std::strtoll(text.c_str() + start, &end, 0));
  } else {
    static_cast<void>(std::strtoull(text.c_str() + start, &end, 0));
  }
  return errno != ERANGE;
}

// Checks an XML property list before libplist reads it. libplist reads nested elements
// recursively, so a document nested a few hundred thousand levels deep would overflow its stack:
// the nesting of arrays and dictionaries is counted here (skipping comments and character data,
// where tags are only text). And every integer must lie in the range the model holds.
void checkXml(std::string_view xml) {
  std::size_t depth = 0;
  std::size_t at = xml.find('<');
  while (at != std::string_view::npos) {
    const std::string_view tag = xml.substr(at);
    std::string_view end = ">";
    if (tag.starts_with("<!--")) end = "-->";
    if (tag.starts_with("<![CDATA[")) end = "]]>";
    const std::size_t close = xml.find(end, at + 1);
    if (close == std::string_view::npos) return;  // unterminated: libplist rejects it
    if (end == ">") {
      const bool closing = tag.starts_with("</");
      const std::size_t start = closing ? 2 : 1;
      const std::string_view name = tag.substr(start, tag.find_first_of(" \t\r\n/>", start) - start);
      const bool empty = xml[close - 1] == '/';
      if (name == "array" || name == "dict") {
        if (closing) {
          if (depth > 0) --depth;
        } else if (!empty && ++depth > kMaxPropertyListDepth) {
          throw PropertyListError(Case::tooDeep);
        }
      } else if (name == "integer" && !closing && !empty && !integerInRange(xml, close + 1)) {
        throw PropertyListError(Case::integerOutOfRange);
      }
    }
    at = xml.find('<', close + end.size());
  }
}

// libplist expands a binary property list into a tree and copies a container once for every
// reference to it, so a few hundred bytes of containers that share their children would expand to
// billions of values. Before libplist sees the bytes, this walks the object graph of the binary form:
// it rejects malformed tables, reference cycles and nesting beyond the limit, and a tree of more than
// a few values per byte of input. (Writers share equal strings, numbers and other leaves, never
// containers, so the trees of their files have at most one value per byte.)
class BinaryShape {
 public:
  explicit BinaryShape(std::string_view bytes)
      : data_(reinterpret_cast<const std::uint8_t*>(bytes.data())), size_(bytes.size()) {}

  void check() {
    constexpr std::size_t kHeader = 8, kTrailer = 32;
    if (size_ < kHeader + kTrailer) invalid();
    const std::uint8_t* trailer = data_ + size_ - kTrailer;
    offsetSize_ = trailer[6];
    referenceSize_ = trailer[7];
    objectCount_ = bigEndian(trailer + 8, 8);
    const std::uint64_t top = bigEndian(trailer + 16, 8);
    tableOffset_ = bigEndian(trailer + 24, 8);
    const std::uint64_t tableEnd = size_ - kTrailer;
    if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8) invalid();
    if (tableOffset_ < kHeader || tableOffset_ > tableEnd) invalid();
    if (objectCount_ == 0 || objectCount_ > (tableEnd - tableOffset_) / offsetSize_ || top >= objectCount_) {
      invalid();
    }
    limit_ = 4 * static_cast<std::uint64_t>(size_) + 64;
    state_.assign(objectCount_, State{});
    visit(top, 0);
  }

 private:
  struct State {
    std::uint64_t values = 0;  // values in the expanded tree under the object, itself included
    std::uint32_t height = 0;  // containers on the longest path down from it, itself included
    std::uint8_t mark = 0;     // 0 not seen, 1 being walked, 2 done
  };

  [[noreturn]] static void invalid() { throw PropertyListError(Case::invalidBinary); }

  std::uint64_t bigEndian(const std::uint8_t* at, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | at[i];
    return value;
  }

  std::uint64_t offsetOf(std::uint64_t object) const {
    const std::uint64_t offset = bigEndian(data_ + tableOffset_ + object * offsetSize_, offsetSize_);
    if (offset < 8 || offset >= tableOffset_) invalid();
    return offset;
  }

  // The element count of the object at an offset (from its marker, or the integer that follows it)
  // and the position of its first element.
  std::pair<std::uint64_t, std::uint64_t> countAt(std::uint64_t offset) const {
    std::uint64_t position = offset + 1;
    std::uint64_t count = data_[offset] & 0x0F;
    if (count == 0x0F) {
      if (position >= tableOffset_ || data_[position] >> 4 != 0x1) invalid();
      const std::size_t width = std::size_t{1} << (data_[position] & 0x0F);
      if (width > 8 || tableOffset_ - position - 1 < width) invalid();
      count = bigEndian(data_ + position + 1, width);
      position += 1 + width;
    }
    if (count > tableOffset_) invalid();
    return {count, position};
  }

  // A text with a zero character is refused, as the XML form refuses it: libplist would
  // cut a value short at it without a word, and stop the process on such a key. Keys that are no
  // strings at all libplist refuses itself.
  void checkText(std::uint64_t offset, unsigned kind) const {
    const auto [count, position] = countAt(offset);
    const std::uint64_t width = kind == 0x5 ? 1 : 2;
    if (count > (tableOffset_ - position) / width) invalid();
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint8_t* unit = data_ + position + i * width;
      if (unit[0] == 0 && (width == 1 || unit[1] == 0)) invalid();
    }
  }

  void visit(std::uint64_t object, std::size_t depth) {
    State& state = state_[object];  // state_ never grows during the walk
    if (state.mark == 1) invalid();  // a container that contains itself
    if (state.mark == 2) {
      if (depth + state.height > kMaxPropertyListDepth) throw PropertyListError(Case::tooDeep);
      return;
    }
    state.mark = 1;
    state.values = 1;
    const std::uint64_t offset = offsetOf(object);
    const unsigned kind = data_[offset] >> 4;
    if (kind == 0x5 || kind == 0x6) checkText(offset, kind);  // ASCII, UTF-16
    if (kind >= 0xA && kind <= 0xD) {  // array, ordered set, set, dictionary
      if (depth + 1 > kMaxPropertyListDepth) throw PropertyListError(Case::tooDeep);
      const auto [count, position] = countAt(offset);
      const std::uint64_t references = kind == 0xD ? 2 * count : count;
      if (references > (tableOffset_ - position) / referenceSize_) invalid();
      for (std::uint64_t i = 0; i < references; ++i) {
        const std::uint64_t child = bigEndian(data_ + position + i * referenceSize_, referenceSize_);
        if (child >= objectCount_) invalid();
        visit(child, depth + 1);
        const State& done = state_[child];
        state.values += done.values;
        if (state.values > limit_) throw PropertyListError(Case::tooLarge);
        state.height = std::max(state.height, done.height);
      }
      state.height += 1;
    }
    state.mark = 2;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offsetSize_ = 0;
  std::size_t referenceSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t tableOffset_ = 0;
  std::uint64_t limit_ = 0;
  std::vector<State> state_;
};

struct PlistFree {
  void operator()(void* node) const { plist_free(node); }
};
struct MallocFree {
  void operator()(void* memory) const { std::free(memory); }
};

// Where the values being converted stand, for the repeated-key handler.
struct Place {
  std::size_t depth;
  std::string_view key;  // the key of the value in its dictionary; empty in an array
};

PropertyList convert(plist_t node, Place place, const RepeatedKeyHandler& onRepeatedKey);

// libplist 2.2 keeps every integer as 64 bits without sign, a negative number as its two's
// complement, and tells the two apart only inside: it writes a number of the upper half of the range
// with a minus sign when it was read as negative. So for such a number only, the node's own XML
// text decides.
bool isNegative(plist_t node) {
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(node, &xml, &length);
  std::unique_ptr<char, MallocFree> text(xml);
  return text && std::string_view(text.get(), length).find("<integer>-") != std::string_view::npos;
}

// Dictionaries up to this size look for a repeated key by a linear scan, larger ones by a table.
constexpr std::size_t kLinearKeyLimit = 8;

PropertyList convertDictionary(plist_t node, Place place, const RepeatedKeyHandler& onRepeatedKey) {
  PlistDictionary entries;
  // Never grows beyond this, so the table's views of the keys stay valid.
  entries.reserve(plist_dict_get_size(node));
  std::unordered_map<std::string_view, std::size_t> positions;
  plist_dict_iter rawIterator = nullptr;
  plist_dict_new_iter(node, &rawIterator);
  std::unique_ptr<void, MallocFree> iterator(rawIterator);
  for (;;) {
    char* rawKey = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(node, rawIterator, &rawKey, &value);
    std::unique_ptr<char, MallocFree> key(rawKey);
    if (!value) break;
    std::string text = key ? std::string(key.get()) : std::string();
    PropertyList converted = convert(value, {place.depth, text}, onRepeatedKey);
    // The binary reader keeps every entry of a dictionary that repeats a key; as in the other forms,
    // the key is kept once, at its first position, with the later value.
    std::optional<std::size_t> earlier;
    if (entries.size() < kLinearKeyLimit) {
      for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].first == text) earlier = index;
      }
    } else {
      if (positions.empty()) {
        for (std::size_t index = 0; index < entries.size(); ++index) positions.emplace(entries[index].first, index);
      }
      if (auto found = positions.find(text); found != positions.end()) earlier = found->second;
    }
    if (earlier) {
      entries[*earlier].second = std::move(converted);
      if (onRepeatedKey) onRepeatedKey(place.depth, place.key, text);
      continue;
    }
    entries.emplace_back(std::move(text), std::move(converted));
    if (!positions.empty()) positions.emplace(entries.back().first, entries.size() - 1);
  }
  return PropertyList(std::move(entries));
}

PropertyList convert(plist_t node, Place place, const RepeatedKeyHandler& onRepeatedKey) {
  const std::size_t depth = place.depth;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return PropertyList(flag != 0);
    }
    case PLIST_UINT: {
      std::uint64_t number = 0;
      plist_get_uint_val(node, &number);
      if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return PropertyList(static_cast<std::int64_t>(number));
      }
      return isNegative(node) ? PropertyList(static_cast<std::int64_t>(number)) : PropertyList(number);
    }
    case PLIST_REAL: {
      double number = 0;
      plist_get_real_val(node, &number);
      return PropertyList(number);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return PropertyList(text ? std::string(text, length) : std::string());
    }
    case PLIST_DATE: {
      // libplist 2.2 hands out whole seconds as a 32-bit number (the minimum when the date does not
      // fit) and the fraction without its sign.
      std::int32_t seconds = 0, microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      if (seconds == std::numeric_limits<std::int32_t>::min()) throw PropertyListError(Case::dateOutOfRange);
      const double fraction = microseconds / 1e6;
      return PropertyList(PlistDate{seconds < 0 ? seconds - fraction : seconds + fraction});
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      auto bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
      return PropertyList(bytes ? PlistData(bytes, bytes + length) : PlistData());
    }
    case PLIST_ARRAY: {
      if (depth >= kMaxPropertyListDepth) throw PropertyListError(Case::tooDeep);
      PlistArray items;
      items.reserve(plist_array_get_size(node));
      // An iterator, since finding an element by index walks the list from its start.
      plist_array_iter rawIterator = nullptr;
      plist_array_new_iter(node, &rawIterator);
      std::unique_ptr<void, MallocFree> iterator(rawIterator);
      for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, rawIterator, &item);
        if (!item) break;
        items.push_back(convert(item, {depth + 1, {}}, onRepeatedKey));
      }
      return PropertyList(std::move(items));
    }
    case PLIST_DICT:
      if (depth >= kMaxPropertyListDepth) throw PropertyListError(Case::tooDeep);
      return convertDictionary(node, {depth + 1, place.key}, onRepeatedKey);
    case PLIST_UID: {
      std::uint64_t number = 0;
      plist_get_uid_val(node, &number);
      return PropertyList(PlistDictionary{{"CF$UID", PropertyList(static_cast<std::int64_t>(number))}});
    }
    case PLIST_NONE: break;
  }
  throw PropertyListError(Case::unsupportedValue);
}

// libplist's XML reader keeps one entry of a repeated key (the later value at the first position)
// and says nothing. So that the caller still hears of each, the same document is walked once more
// here, as a plain XML tree; only callers that ask pay for it. Its nesting was checked before.
void reportRepeatedXmlKeys(const pugi::xml_node& node, Place place, const RepeatedKeyHandler& onRepeatedKey) {
  const std::string_view name = node.name();
  if (name == "array") {
    for (const auto& child : node.children()) {
      if (child.type() == pugi::node_element) reportRepeatedXmlKeys(child, {place.depth + 1, {}}, onRepeatedKey);
    }
  } else if (name == "dict") {
    std::unordered_set<std::string_view> keys;
    std::string_view key;
    for (const auto& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::string_view(child.name()) == "key") {
        key = child.child_value();
        if (!keys.insert(key).second) onRepeatedKey(place.depth + 1, place.key, key);
      } else {
        reportRepeatedXmlKeys(child, {place.depth + 1, key}, onRepeatedKey);
      }
    }
  }
}

}  // namespace

PropertyListTree readPropertyListTree(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey) {
  if (!isBinary(bytes) && !isXml(bytes)) return readOldStylePropertyListTree(bytes, onRepeatedKey);
  return PropertyListTree::of(readPropertyList(bytes, onRepeatedKey));
}

PropertyList readPropertyList(std::string_view bytes) { return readPropertyList(bytes, {}); }

PropertyList readPropertyList(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey) {
  const bool binary = isBinary(bytes);
  if (!binary && !isXml(bytes)) return readOldStylePropertyList(bytes, onRepeatedKey);
  if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) throw PropertyListError(Case::tooLarge);
  plist_t raw = nullptr;
  if (binary) {
    BinaryShape(bytes).check();
    plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
  } else {
    // A zero character is not allowed in XML, and libplist would cut a key short at it.
    if (bytes.find('\0') != std::string_view::npos) throw PropertyListError(Case::invalidXML);
    checkXml(bytes);
    // A terminated copy, so that the XML reader cannot run past the end of the caller's bytes;
    // without the byte-order mark, which libplist 2.2 rejects.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string text(bytes);
    plist_from_xml(text.c_str(), static_cast<std::uint32_t>(text.size()), &raw);
  }
  std::unique_ptr<void, PlistFree> root(raw);
  if (!root) throw PropertyListError(binary ? Case::invalidBinary : Case::invalidXML);
  PropertyList tree = convert(root.get(), {0, {}}, onRepeatedKey);
  if (!binary && onRepeatedKey) {
    pugi::xml_document document;
    if (document.load_buffer(bytes.data(), bytes.size())) {
      for (const auto& child : document.child("plist").children()) {
        if (child.type() != pugi::node_element) continue;
        reportRepeatedXmlKeys(child, {0, {}}, onRepeatedKey);
        break;
      }
    }
  }
  return tree;
}

}  // namespace platform
