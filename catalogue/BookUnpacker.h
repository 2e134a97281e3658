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

  // One run on the calling thread; `afterEachArchive` is called on it.
  void unzipBooksInCachesNow(const std::function<void()>& afterEachArchive = {});

  UnpackLimits limits;

 private:
  static void unzipBooksInCachesWith(const UnpackLimits& limits, const std::function<void()>& afterEachArchive);
  static void unpackArchive(const std::filesystem::path& archive, const std::string& title, const UnpackLimits& limits);

  foundation::SerialQueue queue_;
};

}  // namespace catalogue
