#include "catalogue/ZipUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "catalogue/ZipCipher.h"
#include "platform/foundation/Files.h"

namespace fs = std::filesystem;

namespace catalogue {
namespace {

unzFile handle(void* archive) { return static_cast<unzFile>(archive); }

bool isLink(uLong externalAttributes) {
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

// The data of the current entry, read raw from the archive, decrypted when a
// cipher is set, and inflated when the entry is deflated.
class EntryStream {
 public:
  enum class Result { Done, SinkFailed, Damaged };

  EntryStream(void* archive, int method) : archive_(archive), deflated_(method == Z_DEFLATED) {
    if (deflated_) inflating_ = inflateInit2(&zstream_, -MAX_WBITS) == Z_OK;
  }
  ~EntryStream() {
    if (inflating_) inflateEnd(&zstream_);
  }

  bool readRaw(unsigned char* bytes, std::size_t count) {
    while (count > 0) {
      int n = unzReadCurrentFile(handle(archive_), bytes, static_cast<unsigned>(count));
      if (n <= 0) return false;
      bytes += n;
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Feeds every byte of the entry to `sink` (bytes, count) -> bool.
  template <typename Sink>
  Result pump(Sink&& sink) {
    if (deflated_ && !inflating_) return Result::Damaged;
    static thread_local std::vector<unsigned char> input(kInputSize), output(kOutputSize);
    bool ended = !deflated_;
    for (;;) {
      int n = unzReadCurrentFile(handle(archive_), input.data(), static_cast<unsigned>(input.size()));
      if (n < 0) return Result::Damaged;
      if (n == 0) break;
      if (cipher) cipher->decrypt(input.data(), static_cast<std::size_t>(n));
      if (!deflated_) {
        if (!sink(input.data(), static_cast<std::size_t>(n))) return Result::SinkFailed;
        continue;
      }
      if (ended) return Result::Damaged;  // data after the end of the deflate stream
      zstream_.next_in = input.data();
      zstream_.avail_in = static_cast<uInt>(n);
      do {
        zstream_.next_out = output.data();
        zstream_.avail_out = static_cast<uInt>(output.size());
        int status = inflate(&zstream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) ended = true;
        else if (status != Z_OK && status != Z_BUF_ERROR) return Result::Damaged;
        const std::size_t produced = output.size() - zstream_.avail_out;
        if (produced > 0 && !sink(output.data(), produced)) return Result::SinkFailed;
        if (ended && zstream_.avail_in > 0) return Result::Damaged;
      } while (zstream_.avail_out == 0);
    }
    return ended ? Result::Done : Result::Damaged;
  }

  std::optional<ZipCipher> cipher;

 private:
  static constexpr std::size_t kInputSize = 64 * 1024;
  static constexpr std::size_t kOutputSize = 256 * 1024;

  void* archive_;
  bool deflated_;
  bool inflating_ = false;
  z_stream zstream_{};
};

}  // namespace

struct ZipUnpacker::Entry {
  std::string path;  // confined, relative to the destination
  bool isFolder = false;
  bool encrypted = false;
  bool hasDataDescriptor = false;
  int method = 0;
  std::uint32_t crc = 0;
  std::uint32_t dosTime = 0;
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
  archive_ = unzOpen64(archive.c_str());
  if (!archive_) return fail("not a readable zip archive");
  password_ = password;
  return true;
}

bool ZipUnpacker::closeArchive() {
  password_.assign(password_.size(), '\0');
  password_.clear();
  if (!archive_) return false;
  bool closed = unzClose(handle(archive_)) == UNZ_OK;
  archive_ = nullptr;
  return closed;
}

bool ZipUnpacker::readEntries(std::vector<Entry>& entries) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(handle(archive_), &global) != UNZ_OK) return fail("unreadable central directory");
  if (global.number_entry > limits.maxEntries) return fail("too many entries");

  std::uint64_t declaredTotal = 0;
  std::vector<char> name(65536);
  int status = unzGoToFirstFile(handle(archive_));
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle(archive_), &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
      return fail("unreadable entry header");
    std::string_view raw(name.data(), std::min<std::size_t>(info.size_filename, name.size() - 1));
    if (raw.find('\0') != std::string_view::npos) return fail("entry name with a NUL");
    Entry entry;
    auto path = confinedEntryPath(raw);
    if (!path) return fail("entry outside the destination: " + std::string(raw));
    entry.path = std::move(*path);
    if (isLink(info.external_fa)) return fail("link entry: " + std::string(raw));
    entry.isFolder = raw.back() == '/' || raw.back() == '\\';
    entry.encrypted = (info.flag & 1) != 0;
    entry.hasDataDescriptor = (info.flag & 8) != 0;
    entry.method = static_cast<int>(info.compression_method);
    entry.crc = static_cast<std::uint32_t>(info.crc);
    entry.dosTime = static_cast<std::uint32_t>(info.dosDate);
    if (entry.method != 0 && entry.method != Z_DEFLATED) return fail("unsupported compression in " + entry.path);
    entry.declaredBytes = info.uncompressed_size;
    if (entry.declaredBytes > limits.maxEntryBytes) return fail("entry too large: " + entry.path);
    declaredTotal += entry.declaredBytes;
    if (declaredTotal > limits.maxTotalBytes) return fail("archive too large");
    entries.push_back(std::move(entry));
    if (entries.size() > limits.maxEntries) return fail("too many entries");
    status = unzGoToNextFile(handle(archive_));
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) return fail("damaged central directory");
  return true;
}

bool ZipUnpacker::unpackTo(const fs::path& destination, bool overwrite) {
  entriesWritten_ = 0;
  if (!archive_) return fail("no archive open");
  std::vector<Entry> entries;
  if (!readEntries(entries)) return false;
  if (!foundation::makeFolders(destination)) return fail("cannot make the destination folder");

  std::uint64_t totalBytes = 0;
  int status = unzGoToFirstFile(handle(archive_));
  for (const Entry& entry : entries) {
    if (status != UNZ_OK) return fail("damaged central directory");
    if (!writeEntry(entry, destination, overwrite, totalBytes)) return false;
    ++entriesWritten_;
    status = unzGoToNextFile(handle(archive_));
  }
  return true;
}

bool ZipUnpacker::writeEntry(const Entry& entry, const fs::path& destination, bool overwrite,
                             std::uint64_t& totalBytes) {
  if (entry.path.empty()) return true;
  const fs::path target = destination / entry.path;
  if (entry.isFolder) return foundation::makeFolders(target) || fail("cannot make folder " + entry.path);
  if (!foundation::makeFolders(target.parent_path())) return fail("cannot make folder for " + entry.path);

  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
  int fd = ::open(target.c_str(), flags, 0644);
  if (fd < 0 && !overwrite && errno == EEXIST) return true;
  if (fd < 0) return fail("cannot write " + entry.path + ": " + std::strerror(errno));

  // The entry is read raw and decrypted and inflated here: the system's
  // minizip is built without its password support.
  bool ok = unzOpenCurrentFile2(handle(archive_), nullptr, nullptr, 1) == UNZ_OK;
  if (!ok) fail("cannot read entry " + entry.path);
  if (ok) ok = extractEntry(entry, fd, totalBytes);
  unzCloseCurrentFile(handle(archive_));
  if (::close(fd) != 0 && ok) ok = fail("cannot write " + entry.path + ": " + std::strerror(errno));
  return ok;
}

bool ZipUnpacker::extractEntry(const Entry& entry, int fd, std::uint64_t& totalBytes) {
  EntryStream stream(archive_, entry.method);
  if (entry.encrypted) {
    // The header's last byte repeats the high byte of the CRC (or of the
    // time, for entries whose sizes follow their data): a wrong password
    // shows here, before any data is read.
    unsigned char header[ZipCipher::kHeaderSize];
    if (!stream.readRaw(header, sizeof header)) return fail("truncated entry " + entry.path);
    stream.cipher.emplace(password_);
    stream.cipher->decrypt(header, sizeof header);
    const std::uint32_t check = entry.hasDataDescriptor ? entry.dosTime >> 8 : entry.crc >> 24;
    if (header[ZipCipher::kHeaderSize - 1] != (check & 0xff)) return fail("wrong password for " + entry.path);
  }
  // The header's sizes are only claims: count what really comes out.
  std::uint64_t written = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  auto sink = [&](const unsigned char* bytes, std::size_t count) {
    written += count;
    totalBytes += count;
    if (written > limits.maxEntryBytes || written > entry.declaredBytes)
      return fail("entry larger than it claims or allowed: " + entry.path);
    if (totalBytes > limits.maxTotalBytes) return fail("archive too large");
    crc = crc32_z(crc, bytes, count);
    if (!writeAll(fd, reinterpret_cast<const char*>(bytes), count))
      return fail("cannot write " + entry.path + ": " + std::strerror(errno));
    return true;
  };
  switch (stream.pump(sink)) {
    case EntryStream::Result::Done: break;
    case EntryStream::Result::SinkFailed: return false;
    case EntryStream::Result::Damaged: return fail("damaged data or wrong password in " + entry.path);
  }
  if (written != entry.declaredBytes) return fail("entry shorter than it claims: " + entry.path);
  if (crc != entry.crc) return fail("checksum mismatch (damaged data or wrong password) in " + entry.path);
  return true;
}

}  // namespace catalogue
