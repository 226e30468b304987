#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessel {

// The text of an object identifier. The 24 characters Xcode writes are held in place, so that a
// reference or a store table made for each object of a large file allocates nothing for it; a
// longer identifier (a temporary one) is held in a text of its own.
class IdentifierText {
 public:
  IdentifierText() = default;
  explicit IdentifierText(std::string_view text) : size_(static_cast<std::uint32_t>(text.size())) {
    if (text.size() <= kInline) {
      std::copy(text.begin(), text.end(), inline_.begin());
    } else {
      long_ = std::make_unique<std::string>(text);
    }
  }
  IdentifierText(const IdentifierText& other) : IdentifierText(other.view()) {}
  IdentifierText(IdentifierText&&) noexcept = default;
  IdentifierText& operator=(const IdentifierText& other) { return *this = IdentifierText(other.view()); }
  IdentifierText& operator=(IdentifierText&&) noexcept = default;

  std::string_view view() const { return long_ ? std::string_view(*long_) : std::string_view(inline_.data(), size_); }
  operator std::string_view() const { return view(); }
  bool operator==(const IdentifierText& other) const { return view() == other.view(); }
  auto operator<=>(const IdentifierText& other) const { return view() <=> other.view(); }

 private:
  static constexpr std::size_t kInline = 24;
  std::array<char, kInline> inline_{};
  std::uint32_t size_ = 0;
  std::unique_ptr<std::string> long_;
};

}  // namespace tessel
