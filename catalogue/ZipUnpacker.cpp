#include "catalogue/ZipUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/Files.h"

namespace fs = std::filesystem;

namespace catalogue {
namespace {

constexpr std::size_t kReadSize = 256 * 1024;

bool isLink(zip_uint32_t externalAttributes) {
  // Archives made on Unix keep the file's mode in the high 16 bits.
  return ((externalAttributes >> 16) & S_IFMT) == S_IFLNK;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Closes an entry opened for reading however its extraction ends.
struct OpenEntry {
  explicit OpenEntry(zip_file_t* file) : file(file) {}
  ~OpenEntry() {
    if (file) zip_fclose(file);
  }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;
  zip_file_t* file;
};

}  // namespace

struct ZipUnpacker::Entry {
  zip_uint64_t index = 0;
  std::string path;  // confined, relative to the destination
  bool isFolder = false;
  std::uint64_t declaredBytes = 0;
};

std::optional<std::string> confinedEntryPath(std::string_view name) {
  std::string path;
  if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (!foundation::isSafePathComponent(part)) return std::nullopt;
    if (!path.empty()) path += '/';
    path += part;
  }
  return path;
}

ZipUnpacker::~ZipUnpacker() { closeArchive(); }

bool ZipUnpacker::fail(std::string why) {
  failure_ = std::move(why);
  return false;
}

bool ZipUnpacker::openWithPassword(const fs::path& archive, const std::string& password) {
  closeArchive();
  failure_.clear();
  int error = 0;
  archive_ = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!archive_) return fail("not a readable zip archive");
  password_ = password;
  return true;
}

bool ZipUnpacker::closeArchive() {
  password_.assign(password_.size(), '\0');
  password_.clear();
  if (!archive_) return false;
  // Read only: nothing is written back, so discarding is closing.
  zip_discard(archive_);
  archive_ = nullptr;
  return true;
}

bool ZipUnpacker::readEntries(std::vector<Entry>& entries) {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (count < 0) return fail("unreadable central directory");
  if (static_cast<std::uint64_t>(count) > limits.maxEntries) return fail("too many entries");

  std::uint64_t declaredTotal = 0;
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Raw names: the bytes of the archive, as the chapter lists name them.
    if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
      return fail("unreadable entry header");
    const std::string_view raw = stat.name;
    auto path = confinedEntryPath(raw);
    if (!path) return fail("entry outside the destination: " + std::string(raw));
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) != 0)
      return fail("unreadable entry header");
    if (isLink(attributes)) return fail("link entry: " + std::string(raw));
    Entry entry{.index = index, .path = std::move(*path), .isFolder = raw.back() == '/' || raw.back() == '\\'};
    // Book archives are stored or deflated; other methods are refused
    // rather than handed to decoders no book needs.
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE)
      return fail("unsupported compression in " + entry.path);
    // Entries are plain or carry the zip password; any other encryption is
    // refused here, before libzip is asked to open it (and leaks on refusing).
    if (!(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) ||
        (stat.encryption_method != ZIP_EM_NONE && stat.encryption_method != ZIP_EM_TRAD_PKWARE))
      return fail("unsupported encryption in " + entry.path);
    entry.declaredBytes = stat.size;
    if (entry.declaredBytes > limits.maxEntryBytes) return fail("entry too large: " + entry.path);
    declaredTotal += entry.declaredBytes;
    if (declaredTotal > limits.maxTotalBytes) return fail("archive too large");
    entries.push_back(std::move(entry));
  }
  return true;
}

bool ZipUnpacker::unpackTo(const fs::path& destination, bool overwrite) {
  entriesWritten_ = 0;
  if (!archive_) return fail("no archive open");
  std::vector<Entry> entries;
  if (!readEntries(entries)) return false;
  if (!foundation::makeFolders(destination)) return fail("cannot make the destination folder");

  std::uint64_t totalBytes = 0;
  for (const Entry& entry : entries) {
    if (!writeEntry(entry, destination, overwrite, totalBytes)) return false;
    ++entriesWritten_;
  }
  return true;
}

bool ZipUnpacker::writeEntry(const Entry& entry, const fs::path& destination, bool overwrite,
                             std::uint64_t& totalBytes) {
  if (entry.path.empty()) return true;
  const fs::path target = destination / entry.path;
  if (entry.isFolder) return foundation::makeFolders(target) || fail("cannot make folder " + entry.path);

  // Opened first: libzip decrypts the entry's header here and tells a wrong
  // password apart before any file is made for it.
  OpenEntry opened(
      zip_fopen_index_encrypted(archive_, entry.index, 0, password_.empty() ? nullptr : password_.c_str()));
  if (!opened.file) return readFailure(entry, zip_get_error(archive_));

  if (!foundation::makeFolders(target.parent_path())) return fail("cannot make folder for " + entry.path);
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
  int fd = ::open(target.c_str(), flags, 0644);
  if (fd < 0 && !overwrite && errno == EEXIST) return true;
  if (fd < 0) return fail("cannot write " + entry.path + ": " + std::strerror(errno));
  bool ok = extractEntry(entry, opened.file, fd, totalBytes);
  if (::close(fd) != 0 && ok) ok = fail("cannot write " + entry.path + ": " + std::strerror(errno));
  return ok;
}

bool ZipUnpacker::readFailure(const Entry& entry, zip_error_t* error) {
  switch (zip_error_code_zip(error)) {
    case ZIP_ER_WRONGPASSWD: return fail("wrong password for " + entry.path);
    case ZIP_ER_NOPASSWD: return fail("no password for " + entry.path);
    case ZIP_ER_CRC: return fail("checksum mismatch (damaged data or wrong password) in " + entry.path);
    case ZIP_ER_INCONS: return fail("entry shorter than it claims: " + entry.path);
    default: return fail("damaged entry " + entry.path + ": " + zip_error_strerror(error));
  }
}

bool ZipUnpacker::extractEntry(const Entry& entry, zip_file* file, int fd, std::uint64_t& totalBytes) {
  // libzip decrypts, inflates and, at the end of the data, checks the size
  // and CRC that the headers claim.
  if (buffer_.size() < kReadSize) buffer_.resize(kReadSize);
  // The header's sizes are only claims: count what really comes out.
  std::uint64_t written = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer_.data(), buffer_.size());
    if (n < 0) return readFailure(entry, zip_file_get_error(file));
    if (n == 0) break;
    const auto count = static_cast<std::uint64_t>(n);
    written += count;
    totalBytes += count;
    if (written > limits.maxEntryBytes || written > entry.declaredBytes)
      return fail("entry larger than it claims or allowed: " + entry.path);
    if (totalBytes > limits.maxTotalBytes) return fail("archive too large");
    if (!writeAll(fd, buffer_.data(), static_cast<std::size_t>(count)))
      return fail("cannot write " + entry.path + ": " + std::strerror(errno));
  }
  if (written != entry.declaredBytes) return fail("entry shorter than it claims: " + entry.path);
  return true;
}

}  // namespace catalogue
