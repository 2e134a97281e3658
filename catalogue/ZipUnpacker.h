#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;       // libzip's archive handle
struct zip_file;  // one entry opened for reading
struct zip_error;

namespace catalogue {

// What one archive may unpack to. Book archives hold text chapters and a
// cover; anything far beyond these is a damaged or hostile archive.
struct UnpackLimits {
  std::uint64_t maxEntryBytes = 256ull << 20;
  std::uint64_t maxTotalBytes = 2ull << 30;
  std::size_t maxEntries = 100000;
};

// Reads a zip archive (through libzip) whose entries may carry the
// traditional zip password encryption, and writes its entries under a folder.
// Entries are confined to that folder: an archive with an absolute name, a
// "..", a link or a size beyond the limits is refused before anything is
// written, and sizes are counted on the bytes that really come out.
class ZipUnpacker {
 public:
  ZipUnpacker() = default;
  ~ZipUnpacker();
  ZipUnpacker(const ZipUnpacker&) = delete;
  ZipUnpacker& operator=(const ZipUnpacker&) = delete;

  // The password applies to every encrypted entry; an empty one means none.
  bool openWithPassword(const std::filesystem::path& archive, const std::string& password);
  // Writes every entry under `destination`, creating it and the folders the
  // entries need. True only when every entry was written whole and its
  // checksum matched. With `overwrite` clear, files already there are kept.
  bool unpackTo(const std::filesystem::path& destination, bool overwrite);
  bool closeArchive();

  UnpackLimits limits;

  // Why the last open or unpack failed (never holds the password).
  const std::string& failure() const { return failure_; }
  std::size_t entriesWritten() const { return entriesWritten_; }

 private:
  struct Entry;
  bool fail(std::string why);
  bool readEntries(std::vector<Entry>& entries);
  bool writeEntry(const Entry& entry, const std::filesystem::path& destination, bool overwrite,
                  std::uint64_t& totalBytes);
  bool extractEntry(const Entry& entry, ::zip_file* file, int fd, std::uint64_t& totalBytes);
  bool readFailure(const Entry& entry, ::zip_error* error);

  ::zip* archive_ = nullptr;
  std::string password_;
  std::string failure_;
  std::size_t entriesWritten_ = 0;
  std::vector<char> buffer_;
};

// An entry name made safe to join to a folder: backslashes read as "/",
// empty and "." parts dropped ("" names the folder itself). Nothing when the
// name is absolute, climbs with "..", or has a part that is no plain file name.
std::optional<std::string> confinedEntryPath(std::string_view name);

}  // namespace catalogue
