#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/ZipUnpacker.h"
#include "platform/foundation/Executor.h"

namespace catalogue {

// Turns the archives that downloads leave in the caches folder into book
// folders. Every caller (the catalogue after a download, a resumed download,
// the shelf each time it shows) goes through one serial queue, so no archive
// is taken by two runs at once.
//
// An archive is unpacked beside the books folder and put in place only when it
// unpacked whole, in one rename, so the shelf never meets half a book and a bad
// archive leaves the earlier book of its title as it was.
class BookUnpacker {
 public:
  static BookUnpacker& shared();
  BookUnpacker() = default;

  // Queues a run. `refresh` is posted to the main run loop after each archive
  // the run handled, `finished` once when the run is over (also when it found
  // nothing to unpack); capture the screen that asked weakly.
  void unzipBooksInCaches(std::function<void()> refresh = {}, std::function<void()> finished = {});

  // One run on the calling thread; `afterEachArchive` is called on it. The
  // change of `deletedBooks` for each archive is posted to the main run loop.
  void unzipBooksInCachesNow(const std::function<void()>& afterEachArchive = {});

  UnpackLimits limits;

  // Whether a run has taken the title's archive from the caches folder and
  // not yet put its book in place (or given it up). Any thread may ask.
  static bool isUnpacking(const std::string& title);

 private:
  static void unzipBooksInCachesWith(const UnpackLimits& limits, const std::function<void()>& afterEachArchive);
  static void unpackArchive(const std::filesystem::path& archive, const std::string& title, const UnpackLimits& limits);

  // A thread of its own: fetches that wait on a silent server never hold it up.
  foundation::SerialQueue queue_{foundation::SerialQueue::kOwnThread};
};

// Marks a title as in the hands of an unpacking run for as long as it lives:
// from before its archive leaves the caches folder until its book is in place.
class TitleInHand {
 public:
  explicit TitleInHand(std::string title);
  ~TitleInHand();
  TitleInHand(const TitleInHand&) = delete;
  TitleInHand& operator=(const TitleInHand&) = delete;

 private:
  std::string title_;
};

// Where a book the download queues list as downloaded stands on disk.
enum class DownloadedBookState {
  readable,   // its book folder is there
  unpacking,  // its archive waits in the caches folder or is being unpacked
  missing,    // neither: deleted from the shelf, or an archive that did not unpack
};

// For a title that is a safe path component. Asked so that a book whose
// unpacking ends meanwhile is never taken for missing.
DownloadedBookState downloadedBookState(const std::string& title);

}  // namespace catalogue
