#pragma once

// Zip archives made byte by byte, so that tests can hold what no zip tool writes: names that step
// up, links anywhere, sizes in the listing that are not the data's.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct ZipItem {
  enum class Kind { file, folder, link };

  std::string name;
  // The file's bytes, or the link's target.
  std::string data;
  Kind kind = Kind::file;
  bool deflated = false;
  // The size both headers give, when it is not the data's.
  std::optional<std::uint64_t> listedSize;
  // The name of an Info-ZIP Unicode path field (0x7075) in both headers, made for the header name
  // (its CRC), as a zip tool adds one for a name that is not plain ASCII.
  std::optional<std::string> unicodeName;
};

inline ZipItem zipItem(std::string name, std::string data, ZipItem::Kind kind) {
  ZipItem item;
  item.name = std::move(name);
  item.data = std::move(data);
  item.kind = kind;
  return item;
}
inline ZipItem zipFile(std::string name, std::string data) {
  return zipItem(std::move(name), std::move(data), ZipItem::Kind::file);
}
inline ZipItem zipFolder(std::string name) { return zipItem(std::move(name), "", ZipItem::Kind::folder); }
inline ZipItem zipLink(std::string name, std::string target) {
  return zipItem(std::move(name), std::move(target), ZipItem::Kind::link);
}

namespace zip_detail {

inline void put16(std::string& out, std::uint64_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
inline void put32(std::string& out, std::uint64_t value) {
  put16(out, value & 0xFFFF);
  put16(out, (value >> 16) & 0xFFFF);
}
inline void put64(std::string& out, std::uint64_t value) {
  put32(out, value & 0xFFFFFFFF);
  put32(out, value >> 32);
}

inline std::string deflate(const std::string& data) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = ::deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(stream.total_out);
  return out;
}

}  // namespace zip_detail

// The archive of the items in order, made on Unix; in zip64 form (every size and offset in the
// zip64 fields) when asked.
inline std::string zipArchive(const std::vector<ZipItem>& items, bool zip64 = false) {
  using namespace zip_detail;
  std::string archive;
  std::string directory;
  for (const auto& item : items) {
    const std::string stored = item.deflated ? deflate(item.data) : item.data;
    const std::uint64_t size = item.listedSize.value_or(item.data.size());
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size()));
    const std::uint32_t mode = item.kind == ZipItem::Kind::link     ? 0120777
                               : item.kind == ZipItem::Kind::folder ? 040755
                                                                    : 0100644;
    const std::uint64_t offset = archive.size();
    const std::uint16_t method = item.deflated ? 8 : 0;

    std::string localExtra;
    std::string centralExtra;
    if (item.unicodeName) {
      std::string field;
      put16(field, 0x7075);
      put16(field, 5 + item.unicodeName->size());
      field += '\1';  // version
      put32(field, crc32(0, reinterpret_cast<const Bytef*>(item.name.data()), static_cast<uInt>(item.name.size())));
      field += *item.unicodeName;
      localExtra += field;
      centralExtra += field;
    }
    if (zip64) {
      put16(localExtra, 1);
      put16(localExtra, 16);
      put64(localExtra, size);
      put64(localExtra, stored.size());
      put16(centralExtra, 1);
      put16(centralExtra, 24);
      put64(centralExtra, size);
      put64(centralExtra, stored.size());
      put64(centralExtra, offset);
    }
    const std::uint64_t wide = 0xFFFFFFFF;

    put32(archive, 0x04034b50);
    put16(archive, zip64 ? 45 : 20);
    put16(archive, 0);  // flags
    put16(archive, method);
    put32(archive, 0);  // time and date
    put32(archive, crc);
    put32(archive, zip64 ? wide : stored.size());
    put32(archive, zip64 ? wide : size);
    put16(archive, item.name.size());
    put16(archive, localExtra.size());
    archive += item.name + localExtra + stored;

    put32(directory, 0x02014b50);
    put16(directory, 0x031E);  // made on Unix
    put16(directory, zip64 ? 45 : 20);
    put16(directory, 0);
    put16(directory, method);
    put32(directory, 0);
    put32(directory, crc);
    put32(directory, zip64 ? wide : stored.size());
    put32(directory, zip64 ? wide : size);
    put16(directory, item.name.size());
    put16(directory, centralExtra.size());
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, std::uint64_t{mode} << 16 | (item.kind == ZipItem::Kind::folder ? 0x10 : 0));
    put32(directory, zip64 ? wide : offset);
    directory += item.name + centralExtra;
  }
  const std::uint64_t directoryOffset = archive.size();
  archive += directory;
  if (zip64) {
    const std::uint64_t recordOffset = archive.size();
    put32(archive, 0x06064b50);
    put64(archive, 44);
    put16(archive, 0x031E);
    put16(archive, 45);
    put32(archive, 0);
    put32(archive, 0);
    put64(archive, items.size());
    put64(archive, items.size());
    put64(archive, directory.size());
    put64(archive, directoryOffset);
    put32(archive, 0x07064b50);
    put32(archive, 0);
    put64(archive, recordOffset);
    put32(archive, 1);
  }
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, zip64 ? 0xFFFF : items.size());
  put16(archive, zip64 ? 0xFFFF : items.size());
  put32(archive, zip64 ? 0xFFFFFFFF : directory.size());
  put32(archive, zip64 ? 0xFFFFFFFF : directoryOffset);
  put16(archive, 0);
  return archive;
}

}  // namespace testing_support
