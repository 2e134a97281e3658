#include "catalogue/ZipWriter.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>

#include "platform/foundation/Files.h"

namespace fs = std::filesystem;

namespace catalogue {
namespace {

// The end-of-central-directory record alone: libzip writes no file for an
// archive without entries, yet such an archive is a file a server may hold.
constexpr std::string_view kEmptyArchive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// A copy of the bytes that the archive owns until it is written.
zip_source_t* sourceOf(::zip* archive, std::string_view bytes) {
  void* copy = nullptr;
  if (!bytes.empty()) {
    copy = std::malloc(bytes.size());
    if (!copy) return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
  }
  zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
  if (!source) std::free(copy);
  return source;
}

}  // namespace

ZipWriter::ZipWriter(fs::path archive, std::string password)
    : archive_(std::move(archive)), password_(std::move(password)) {
  // libzip writes to a temporary file beside the archive and renames it over
  // the archive when it is closed.
  int error = 0;
  zip_ = zip_open(archive_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  failed_ = zip_ == nullptr;
}

ZipWriter::~ZipWriter() {
  if (zip_) zip_discard(zip_);
  password_.assign(password_.size(), '\0');
}

bool ZipWriter::addFile(std::string_view name, std::string_view bytes) {
  return addEntry(name, bytes, S_IFREG | 0644, compressionLevel > 0, true);
}

bool ZipWriter::addFolder(std::string_view name) {
  std::string folder(name);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return addEntry(folder, {}, S_IFDIR | 0755, false, false);
}

bool ZipWriter::addSymlink(std::string_view name, std::string_view target) {
  return addEntry(name, target, S_IFLNK | 0777, false, true);
}

bool ZipWriter::addEntry(std::string_view name, std::string_view bytes, unsigned mode, bool compress,
                         bool encrypt) {
  if (!zip_ || failed_) return false;
  zip_source_t* source = sourceOf(zip_, bytes);
  const std::string entryName(name);
  const zip_int64_t index = source ? zip_file_add(zip_, entryName.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
  if (index < 0) {
    if (source) zip_source_free(source);
    failed_ = true;
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  // Folders also carry the DOS folder bit, for readers that look only there.
  const zip_uint32_t attributes = (static_cast<zip_uint32_t>(mode) << 16) | (S_ISDIR(mode) ? 0x10 : 0);
  bool ok = zip_set_file_compression(zip_, at, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     compress ? static_cast<zip_uint32_t>(compressionLevel) : 0) == 0 &&
            zip_file_set_external_attributes(zip_, at, 0, ZIP_OPSYS_UNIX, attributes) == 0;
  if (ok && encrypt && !password_.empty())
    ok = zip_file_set_encryption(zip_, at, ZIP_EM_TRAD_PKWARE, password_.c_str()) == 0;
  if (!ok) failed_ = true;
  empty_ = false;
  return ok;
}

bool ZipWriter::close() {
  if (!zip_) return false;
  if (failed_) return false;
  const bool written = zip_close(zip_) == 0;
  if (!written) zip_discard(zip_);
  zip_ = nullptr;
  if (written && empty_) return foundation::writeFileAtomically(archive_, kEmptyArchive);
  return written;
}

}  // namespace catalogue
