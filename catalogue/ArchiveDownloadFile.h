#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace catalogue {

// The archive of one download, written as its body arrives, on the fetch
// thread, so no body is ever held in memory. It is written under a temporary
// name that holds no ".zip" (so no unpacking takes it half written) and put
// in place as "<caches>/<title>.zip" only whole and flushed to disk. A file
// never put in place is removed when this goes.
class ArchiveDownloadFile {
 public:
  explicit ArchiveDownloadFile(std::string title);
  ~ArchiveDownloadFile();
  ArchiveDownloadFile(const ArchiveDownloadFile&) = delete;
  ArchiveDownloadFile& operator=(const ArchiveDownloadFile&) = delete;

  // Appends a piece of the body; false once the file cannot be made or written.
  bool append(const std::uint8_t* bytes, std::size_t size);
  // After the transfer: flushes and closes the file and renames it into
  // place. False, with nothing in place, when no byte arrived or a write failed.
  bool place();

  // Removes what was written; later pieces are refused.
  void abandon();

  std::int64_t bytesWritten() const;

 private:
  bool open();
  void discard();

  const std::string title_;
  mutable std::mutex mutex_;
  int fd_ = -1;
  std::string temporary_;
  std::int64_t written_ = 0;
  bool failed_ = false;
  bool placed_ = false;
};

}  // namespace catalogue
