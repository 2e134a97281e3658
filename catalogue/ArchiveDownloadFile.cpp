/*
 * Writes a downloaded archive to a temporary file in the archive's own folder, creating that file
 * on the first append, and renames it to the archive's path only when place succeeds. One mutex
 * guards every member. Once a write fails or the file is placed, append refuses more bytes. A
 * failure, abandon, or destruction before placing closes and unlinks the temporary file.
 */
#include "catalogue/ArchiveDownloadFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/BookFiles.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TemporaryFiles.h"

namespace catalogue {

ArchiveDownloadFile::ArchiveDownloadFile(std::string title) : title_(std::move(title)) {}

ArchiveDownloadFile::~ArchiveDownloadFile() {
  std::lock_guard lock(mutex_);
  if (!placed_) discard();
}

// The caller holds the lock. mkstemp fills in the pattern inside temporary_ itself, and using the
// archive's folder keeps the later rename on one filesystem.
bool ArchiveDownloadFile::open() {
  const auto folder = archivePath(title_).parent_path();
  if (!foundation::makeFolders(folder)) return false;
  temporary_ = foundation::temporaryPattern(folder, kDownloadTemporaryPrefix);
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) temporary_.clear();
  return fd_ >= 0;
}

void ArchiveDownloadFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool ArchiveDownloadFile::append(const std::uint8_t* bytes, std::size_t size) {
  std::lock_guard lock(mutex_);
  if (failed_ || placed_) return false;
  if (fd_ < 0 && !open()) {
    failed_ = true;
    foundation::logError("cannot write the archive of " + title_ + ": " + std::strerror(errno));
    return false;
  }
  // write may take fewer bytes than asked, so the loop advances by n each time and retries on
  // EINTR.
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      foundation::logError("cannot write the archive of " + title_ + ": " + std::strerror(errno));
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
    written_ += n;
  }
  return true;
}

bool ArchiveDownloadFile::place() {
  std::lock_guard lock(mutex_);
  // An empty download is never placed; its temporary file stays until abandon or the destructor
  // removes it.
  if (placed_ || failed_ || fd_ < 0 || written_ == 0) return false;
  // fsync comes before the rename so the bytes reach disk before the file takes the archive's
  // name; a failing close also counts as failure.
  bool ok = ::fsync(fd_) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && ::rename(temporary_.c_str(), archivePath(title_).c_str()) == 0;
  if (!ok) {
    foundation::logError("cannot write the archive of " + title_ + ": " + std::strerror(errno));
    discard();
    failed_ = true;
    return false;
  }
  placed_ = true;
  return true;
}

void ArchiveDownloadFile::abandon() {
  std::lock_guard lock(mutex_);
  if (placed_) return;
  discard();
  failed_ = true;
}

std::int64_t ArchiveDownloadFile::bytesWritten() const {
  std::lock_guard lock(mutex_);
  return written_;
}

}  // namespace catalogue
