/*
 * Lists the entries of a zip archive as unzip would read them, refusing any archive whose records
 * could be read two ways. ArchiveFile opens the file once and hands out bounds-checked byte
 * ranges. findDirectory locates the end record (and its zip64 record) and the central directory,
 * and readDirectory parses that directory into CentralEntry values. listing then checks the summed
 * unpacked sizes against a limit before checkData reads each local header and inflates deflated
 * data to verify its size and keep link targets. Every failure is a ZipListingError thrown through
 * ArchiveFile::fail, which carries the archive's path.
 */
#include "Platform/ZipListing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "Platform/FileDescriptor.hpp"

namespace platform {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kZip64EndRecord = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
// Fixed parts of each record, before its variable-length name, extra field or comment.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kMaximumComment = 0xFFFF;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kSizesAfterData = 0x0008;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// A link target longer than a path can be is no link a system would make.
constexpr std::uint64_t kMaximumLinkTarget = 4096;
// Size of each compressed read and of the inflate output buffer.
constexpr std::size_t kChunk = 64 * 1024;

// Little-endian readers with no bounds check: each caller reads only inside bytes whose length it
// has already checked.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}
std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}
std::uint64_t u64(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint64_t>(u32(bytes, at)) | static_cast<std::uint64_t>(u32(bytes, at + 4)) << 32;
}

// The archive file, read at offsets.
class ArchiveFile {
 public:
  explicit ArchiveFile(std::string path) : path_(std::move(path)) {
    // Without blocking, so that a pipe in the archive's place cannot hold the open until a writer
    // comes; the type check then refuses it.
    descriptor_ = FileDescriptor(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!descriptor_.valid()) fail(ZipListingError::Case::unreadable, std::strerror(errno));
    struct stat status {};
    if (::fstat(descriptor_.get(), &status) != 0) fail(ZipListingError::Case::unreadable, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) fail(ZipListingError::Case::unreadable, "not a regular file");
    // The size is taken once. Reads are bounded by it, so a file that shrinks afterwards gives
    // "the file ended early".
    size_ = static_cast<std::uint64_t>(status.st_size);
  }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  std::uint64_t size() const { return size_; }

  // Exactly `length` bytes from `offset`; a range past the end is a broken archive.
  std::string read(std::uint64_t offset, std::uint64_t length) const {
    // Comparing the length with size_ - offset, rather than adding, keeps a huge offset or length
    // from wrapping past the check.
    if (offset > size_ || length > size_ - offset) fail(ZipListingError::Case::malformed, "a record lies past the end");
    std::string bytes(static_cast<std::size_t>(length), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::pread(descriptor_.get(), bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) fail(ZipListingError::Case::unreadable, std::strerror(errno));
      // A zero-byte read before the range is filled means the file is now shorter than fstat
      // reported.
      if (count == 0) fail(ZipListingError::Case::malformed, "the file ended early");
      done += static_cast<std::size_t>(count);
    }
    return bytes;
  }

  [[noreturn]] void fail(ZipListingError::Case kind, const std::string& reason) const {
    throw ZipListingError(kind, path_, reason);
  }

 private:
  std::string path_;
  FileDescriptor descriptor_;
  std::uint64_t size_ = 0;
};

// Where the central directory lies and how many entries it holds.
struct Directory {
  // Byte offset and size of the central directory, and the entry count the end record gives for
  // it.
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
};

// One entry of the central directory with what is needed to find and check its data.
struct CentralEntry {
  ZipEntry entry;
  // General-purpose flags and compression method as the central record gives them.
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint64_t compressedSize = 0;
  // Offset of the entry's local header; the compressed size bounds how much data follows that
  // header.
  std::uint64_t localOffset = 0;
};

// The end record that unzip takes: the last signature in the final 64 KiB, whose comment must then
// reach exactly to the end of the file (a signature inside a comment would make two readings).
Directory findDirectory(const ArchiveFile& file) {
  if (file.size() < kEndRecordSize) file.fail(ZipListingError::Case::malformed, "too short for a zip archive");
  // The end record's comment length is 16 bits, so the record starts within the last 22 + 65535
  // bytes. A shorter file is read whole.
  const std::uint64_t tailSize = std::min<std::uint64_t>(file.size(), kEndRecordSize + kMaximumComment);
  const std::string tail = file.read(file.size() - tailSize, tailSize);
  // Starts one past the last position where 22 bytes still fit, so the first decrement tests that
  // position. For a 100-byte tail, the first test is at 78, and a match at 0 breaks before the
  // failure test.
  std::size_t at = tail.size() - kEndRecordSize + 1;
  do {
    --at;
    if (u32(tail, at) == kEndRecord) break;
    if (at == 0) file.fail(ZipListingError::Case::malformed, "no end record");
  } while (true);
  const std::string_view end = std::string_view(tail).substr(at);
  const std::uint64_t endOffset = file.size() - tailSize + at;
  // The comment length at offset 20 must carry the record exactly to the file's end. For example,
  // a record at 1000 with a 10-byte comment needs a 1032-byte file.
  if (endOffset + kEndRecordSize + u16(end, 20) != file.size()) {
    file.fail(ZipListingError::Case::malformed, "the end record's comment does not end the file");
  }

  // Number of this disk, disk of the directory's start, entries on this disk, entries in all,
  // directory size and directory offset.
  const std::uint16_t disk = u16(end, 4), directoryDisk = u16(end, 6);
  const std::uint16_t diskEntries = u16(end, 8), entries = u16(end, 10);
  const std::uint32_t size = u32(end, 12), offset = u32(end, 16);
  Directory directory{offset, size, entries};
  std::uint64_t directoryEnd = endOffset;
  // Any saturated field means the true values sit in the zip64 end record.
  const bool zip64 = disk == 0xFFFF || directoryDisk == 0xFFFF || diskEntries == 0xFFFF || entries == 0xFFFF ||
                     size == 0xFFFFFFFF || offset == 0xFFFFFFFF;
  if (zip64) {
    // The 20-byte locator must sit directly before the end record, with room for the 56-byte zip64
    // record before it. This also keeps the subtractions below from wrapping.
    if (endOffset < kLocatorSize + kZip64EndRecordSize) file.fail(ZipListingError::Case::malformed, "no zip64 locator");
    const std::string locator = file.read(endOffset - kLocatorSize, kLocatorSize);
    if (u32(locator, 0) != kZip64Locator) file.fail(ZipListingError::Case::malformed, "no zip64 locator");
    // The disk holding the zip64 record must be 0, and the total disk count at most 1.
    if (u32(locator, 4) != 0 || u32(locator, 16) > 1) file.fail(ZipListingError::Case::unsupported, "several parts");
    const std::uint64_t recordOffset = u64(locator, 8);
    const std::string record = file.read(recordOffset, kZip64EndRecordSize);
    if (u32(record, 0) != kZip64EndRecord) file.fail(ZipListingError::Case::malformed, "no zip64 end record");
    // The size at offset 4 counts the bytes after the record's 12-byte signature and size, so its
    // fixed part gives at least 44. The bound is checked before the subtraction so that it cannot
    // wrap, and the record must end exactly where the locator starts.
    const std::uint64_t recordSize = u64(record, 4);
    if (recordSize < kZip64EndRecordSize - 12 || recordSize > endOffset - kLocatorSize - 12 ||
        recordOffset != endOffset - kLocatorSize - 12 - recordSize) {
      file.fail(ZipListingError::Case::malformed, "the zip64 end record is not before its locator");
    }
    // Both disk numbers must be 0, and the entries on this disk (offset 24) must equal the entries
    // in all (offset 32).
    if (u32(record, 16) != 0 || u32(record, 20) != 0 || u64(record, 24) != u64(record, 32)) {
      file.fail(ZipListingError::Case::unsupported, "several parts");
    }
    // Offset at 48, size at 40, entry count at 32.
    const Directory wide{u64(record, 48), u64(record, 40), u64(record, 32)};
    // A field the plain record holds in full must say what the zip64 record says.
    if ((entries != 0xFFFF && entries != wide.entries) || (size != 0xFFFFFFFF && size != wide.size) ||
        (offset != 0xFFFFFFFF && offset != wide.offset)) {
      file.fail(ZipListingError::Case::malformed, "the two end records disagree");
    }
    directory = wide;
    // With zip64, the central directory must end where the zip64 end record begins.
    directoryEnd = recordOffset;
  } else if (disk != 0 || directoryDisk != 0 || diskEntries != entries) {
    file.fail(ZipListingError::Case::unsupported, "several parts");
  }
  // unzip would shift every offset by any gap here and read other bytes than these.
  if (directory.size > directoryEnd || directory.offset != directoryEnd - directory.size) {
    file.fail(ZipListingError::Case::malformed, "the central directory does not end at the end record");
  }
  return directory;
}

// Replaces the saturated sizes and offset with the values of the zip64 extra field, in the order
// that field keeps them.
void applyZip64Extra(const ArchiveFile& file, std::string_view extra, std::uint64_t& size,
                     std::uint64_t& compressedSize, std::uint64_t* localOffset) {
  // Only saturated values are replaced. The local header passes no offset, since its zip64 field
  // holds none.
  const bool wideSize = size == 0xFFFFFFFF, wideCompressed = compressedSize == 0xFFFFFFFF;
  const bool wideOffset = localOffset != nullptr && *localOffset == 0xFFFFFFFF;
  if (!wideSize && !wideCompressed && !wideOffset) return;
  std::size_t at = 0;
  // Walks the extra field's blocks, each a 16-bit id and length followed by that many bytes. A
  // block running past the end stops the walk, which then ends in failure.
  while (at + 4 <= extra.size()) {
    const std::uint16_t id = u16(extra, at), length = u16(extra, at + 2);
    if (at + 4 + length > extra.size()) break;
    if (id == kZip64Extra) {
      const std::string_view fields = extra.substr(at + 4, length);
      std::size_t next = 0;
      const auto take = [&](std::uint64_t& value) {
        if (next + 8 > fields.size()) file.fail(ZipListingError::Case::malformed, "a short zip64 field");
        value = u64(fields, next);
        next += 8;
      };
      // Only the saturated values are present, always in this order. If only the compressed size
      // is saturated, it is the block's first 8 bytes.
      if (wideSize) take(size);
      if (wideCompressed) take(compressedSize);
      if (wideOffset) take(*localOffset);
      return;
    }
    at += 4 + length;
  }
  // A saturated value with no zip64 block to give its true value.
  file.fail(ZipListingError::Case::malformed, "a size without its zip64 field");
}

// Parses the central records in order, refusing encrypted, multi-disk and unsupported entries.
std::vector<CentralEntry> readDirectory(const ArchiveFile& file, const Directory& directory) {
  const std::string bytes = file.read(directory.offset, directory.size);
  const std::string_view view(bytes);
  std::vector<CentralEntry> entries;
  std::size_t at = 0;
  // unzip reads records for as long as they follow one another, whatever the count says.
  while (at + 4 <= view.size() && u32(view, at) == kCentralHeader) {
    if (at + kCentralHeaderSize > view.size()) file.fail(ZipListingError::Case::malformed, "a cut central record");
    const std::string_view header = view.substr(at, kCentralHeaderSize);
    const std::size_t nameLength = u16(header, 28), extraLength = u16(header, 30), commentLength = u16(header, 32);
    // The three lengths are 16-bit, so this sum cannot overflow.
    if (at + kCentralHeaderSize + nameLength + extraLength + commentLength > view.size()) {
      file.fail(ZipListingError::Case::malformed, "a cut central record");
    }
    CentralEntry central;
    central.entry.name = std::string(view.substr(at + kCentralHeaderSize, nameLength));
    // A NUL byte would cut the name short wherever it is used as a C string.
    if (central.entry.name.find('\0') != std::string::npos) {
      file.fail(ZipListingError::Case::malformed, "an entry name holds a NUL byte");
    }
    central.flags = u16(header, 8);
    central.method = u16(header, 10);
    central.compressedSize = u32(header, 20);
    central.entry.size = u32(header, 24);
    std::uint64_t disk = u16(header, 34);
    central.localOffset = u32(header, 42);
    // Must come before the sizes and offset are used anywhere, as it replaces their saturated
    // values.
    applyZip64Extra(file, view.substr(at + kCentralHeaderSize + nameLength, extraLength), central.entry.size,
                    central.compressedSize, &central.localOffset);
    if (disk != 0 && disk != 0xFFFF) file.fail(ZipListingError::Case::unsupported, "several parts");
    if ((central.flags & kEncrypted) != 0) file.fail(ZipListingError::Case::unsupported, "an encrypted entry");
    if (central.method != kStored && central.method != kDeflated) {
      file.fail(ZipListingError::Case::unsupported, "compression method " + std::to_string(central.method));
    }
    // The file type sits in the upper half as a Unix mode, whichever system wrote the archive.
    central.entry.isSymbolicLink = ((u32(header, 38) >> 16) & S_IFMT) == S_IFLNK;
    entries.push_back(std::move(central));
    at += kCentralHeaderSize + nameLength + extraLength + commentLength;
  }
  // Bytes left after the last record, or a count unlike the end record's, make the archive
  // malformed.
  if (at != view.size() || entries.size() != directory.entries) {
    file.fail(ZipListingError::Case::malformed, "the central directory does not hold what the end record says");
  }
  return entries;
}

// Checks the local header against the listing and counts what the data unpacks to; a link's
// target is kept.
void checkData(const ArchiveFile& file, const Directory& directory, CentralEntry& central) {
  // Reading 30 bytes here places localOffset + 30 within the file, so the sum below cannot wrap.
  const std::string header = file.read(central.localOffset, kLocalHeaderSize);
  if (u32(header, 0) != kLocalHeader) file.fail(ZipListingError::Case::malformed, "no local header");
  const std::uint16_t flags = u16(header, 6);
  // The local header must agree with the listing on method and must not be encrypted either.
  if (u16(header, 8) != central.method || (flags & kEncrypted) != 0) {
    file.fail(ZipListingError::Case::malformed, "the local header disagrees with the listing");
  }
  const std::uint64_t nameLength = u16(header, 26), extraLength = u16(header, 28);
  const std::uint64_t dataOffset = central.localOffset + kLocalHeaderSize + nameLength + extraLength;
  // unzip takes the sizes of the local header unless they follow the data.
  if ((flags & kSizesAfterData) == 0) {
    std::uint64_t size = u32(header, 22), compressedSize = u32(header, 18);
    // The local extra field follows the local name, and its zip64 block holds only sizes.
    applyZip64Extra(file, file.read(central.localOffset + kLocalHeaderSize + nameLength, extraLength), size,
                    compressedSize, nullptr);
    if (size != central.entry.size || compressedSize != central.compressedSize) {
      file.fail(ZipListingError::Case::malformed, "the local header disagrees with the listing");
    }
  }
  // The data must end at or before the central directory's start. The bound is compared by
  // subtraction so that it cannot wrap.
  if (dataOffset > directory.offset || central.compressedSize > directory.offset - dataOffset) {
    file.fail(ZipListingError::Case::malformed, "an entry's data runs into the central directory");
  }
  // Checked before any target is read, so a link target never takes more than 4096 bytes of
  // memory.
  if (central.entry.isSymbolicLink && central.entry.size > kMaximumLinkTarget) {
    file.fail(ZipListingError::Case::malformed, "a link target too long");
  }

  if (central.method == kStored) {
    if (central.compressedSize != central.entry.size) {
      file.fail(ZipListingError::Case::malformed, "a stored entry of two sizes");
    }
    // Stored data is read only for links; for other entries the sizes above are the whole check.
    if (central.entry.isSymbolicLink) central.entry.linkTarget = file.read(dataOffset, central.entry.size);
    return;
  }

  // Negative window bits select raw deflate, the form zip uses, with no zlib header or checksum.
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) file.fail(ZipListingError::Case::unreadable, "no memory");
  // Ends the inflate state on every exit, including a thrown failure.
  struct End {
    z_stream& stream;
    ~End() { inflateEnd(&stream); }
  } end{stream};
  std::string input;
  std::string output(kChunk, '\0');
  std::uint64_t produced = 0, consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // New input is read only once the last chunk is used up. Running out of compressed bytes
    // before the stream ends means the entry is cut short.
    if (stream.avail_in == 0) {
      if (consumed == central.compressedSize) file.fail(ZipListingError::Case::malformed, "a cut compressed entry");
      const std::uint64_t length = std::min<std::uint64_t>(kChunk, central.compressedSize - consumed);
      input = file.read(dataOffset + consumed, length);
      consumed += length;
      stream.next_in = reinterpret_cast<Bytef*>(input.data());
      stream.avail_in = static_cast<uInt>(length);
    }
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      file.fail(ZipListingError::Case::malformed, "broken compressed data");
    }
    const std::size_t count = output.size() - stream.avail_out;
    // produced never exceeds the listed size, so this subtraction cannot wrap. Inflation stops as
    // soon as the output would pass the listed size, so an entry that expands far beyond it is
    // never unpacked in full.
    if (count > central.entry.size - produced) {
      file.fail(ZipListingError::Case::malformed, "an entry unpacks to more than its listed size");
    }
    // Only links keep their output; other data is counted and discarded.
    if (central.entry.isSymbolicLink) central.entry.linkTarget.append(output, 0, count);
    produced += count;
    // Z_BUF_ERROR means no progress. With a fresh output buffer, input that makes no progress is
    // broken data, while no input left is refilled on the next pass.
    if (status == Z_BUF_ERROR && stream.avail_in != 0) file.fail(ZipListingError::Case::malformed, "broken compressed data");
  }
  // The stream ended before producing the listed size.
  if (produced != central.entry.size) {
    file.fail(ZipListingError::Case::malformed, "an entry unpacks to less than its listed size");
  }
}

std::vector<ZipEntry> listing(const FilePath& archive, std::uint64_t maximumTotalSize) {
  const ArchiveFile file(archive.string());
  const Directory directory = findDirectory(file);
  std::vector<CentralEntry> central = readDirectory(file, directory);

  std::uint64_t total = 0;
  for (const auto& item : central) {
    // total never exceeds the limit, so this subtraction cannot wrap. Sizes are summed before any
    // data is read, so an archive over the limit fails without inflating anything.
    if (item.entry.size > maximumTotalSize - total) {
      file.fail(ZipListingError::Case::tooLarge, "its entries unpack to more than " +
                                                     std::to_string(maximumTotalSize) + " bytes");
    }
    total += item.entry.size;
  }
  std::vector<ZipEntry> entries;
  entries.reserve(central.size());
  // Entries are checked in listing order and moved out only after checkData has filled in any link
  // target.
  for (auto& item : central) {
    checkData(file, directory, item);
    entries.push_back(std::move(item.entry));
  }
  return entries;
}

}  // namespace

// A memory shortage anywhere in the listing becomes an unreadable-archive error; every other
// ZipListingError passes through unchanged.
std::vector<ZipEntry> readZipListing(const FilePath& archive, std::uint64_t maximumTotalSize) {
  try {
    return listing(archive, maximumTotalSize);
  } catch (const std::bad_alloc&) {
    // A listing or a link target too large for the memory left is an archive this cannot check.
    throw ZipListingError(ZipListingError::Case::unreadable, archive.string(), "not enough memory to read it");
  }
}

}  // namespace platform
