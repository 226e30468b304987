#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/FilePath.hpp"

namespace platform {

// One entry of a zip archive as `unzip` would unpack it.
struct ZipEntry {
  // The name as stored in the central directory (separators "/"), exactly the bytes of the
  // archive. An Info-ZIP Unicode path field (0x7075) may give another name, which `unzip` writes in
  // place of this one unless it is told to ignore such fields (-UU).
  std::string name;
  // The bytes it unpacks to, checked against its data.
  std::uint64_t size = 0;
  bool isSymbolicLink = false;
  // The target text, for a symbolic link.
  std::string linkTarget;
};

// An archive that cannot be read as a plain zip, or one whose entries unpack to more than allowed.
class ZipListingError : public Error {
 public:
  enum class Case {
    // The file cannot be read (no file, not a regular file, not enough memory to read it).
    unreadable,
    // The structure is broken or ambiguous: no single end record, a central directory that does not
    // end where the end record stands, sizes that disagree with the data.
    malformed,
    // Encrypted entries, multi-part archives, or a compression other than stored or deflated.
    unsupported,
    // The entries add up to more bytes than allowed.
    tooLarge,
  };

  ZipListingError(Case kind, std::string path, std::string reason)
      : kind_(kind), path_(std::move(path)), reason_(std::move(reason)) {}

  Case kind() const { return kind_; }

  std::string domain() const override { return "Platform.ZipListingError"; }
  int code() const override { return static_cast<int>(kind_); }
  std::string description() const override { return "Cannot use the zip archive " + path_ + ": " + reason_; }
  std::string localizedDescription() const override { return description(); }

 private:
  Case kind_;
  std::string path_;
  std::string reason_;
};

// The entries of a zip archive, read from its central directory the way `unzip` reads it. Before it
// returns, the listed sizes are added up (more than `maximumTotalSize` is tooLarge) and every entry's
// data is decompressed and counted, so a size in the listing that understates the data is found
// without writing anything. Throws ZipListingError, also (unreadable) when the memory runs out.
std::vector<ZipEntry> readZipListing(const FilePath& archive, std::uint64_t maximumTotalSize);

}  // namespace platform
