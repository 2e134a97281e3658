#include "catalogue/BookUnpacker.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include "catalogue/BackupExclusion.h"
#include "catalogue/BookFiles.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TemporaryFiles.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace catalogue {
namespace {

// Work folders live in the caches folder, beside the books folder (one file
// system, so putting a book in place is a rename) yet outside it, where the
// shelf lists books. Their names hold no ".zip", so no run takes them.
constexpr std::string_view kWorkPrefix = ".unpacking-";
constexpr const char* kUnpackedBook = "book";

bool isRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

void syncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Flushes the unpacked files before the archive they came from is removed.
void syncFileSystemOf(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

// A work folder of a run whose process is gone; another instance's stays.
bool isLeftoverWorkFolder(const std::string& name) {
  const auto writer = foundation::temporaryWriter(name, kWorkPrefix);
  return writer && !foundation::processIsRunning(*writer);
}

// An archive taken by a run that never finished (its process ended) goes back
// to the caches folder to be unpacked again; the rest of its folder goes.
void recoverUnfinishedRuns(const fs::path& caches, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    if (!isLeftoverWorkFolder(name)) continue;
    const fs::path work = caches / name;
    for (const auto& inner : foundation::listFolder(work).value_or(std::vector<std::string>{})) {
      if (!archiveTitle(inner).empty() && !foundation::fileExists(caches / inner))
        foundation::moveItem(work / inner, caches / inner);
    }
    foundation::removeAll(work);
  }
}

fs::path makeWorkFolder(const fs::path& caches) {
  std::string pattern = foundation::temporaryPattern(caches, kWorkPrefix);
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

// Puts the unpacked book in place in one step. An earlier book of the title
// is exchanged with it and ends up in `unpacked`, to be removed with it.
bool installBook(const fs::path& unpacked, const fs::path& destination) {
  if (::renameat2(AT_FDCWD, unpacked.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST &&
      ::renameat2(AT_FDCWD, unpacked.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without exchange: move the earlier book aside first.
  const fs::path aside = unpacked.parent_path() / "earlier";
  const bool hadEarlier = foundation::fileExists(destination);
  if (hadEarlier && !foundation::moveItem(destination, aside)) return false;
  if (foundation::moveItem(unpacked, destination)) {
    if (hadEarlier) foundation::moveItem(aside, unpacked);
    return true;
  }
  if (hadEarlier) foundation::moveItem(aside, destination);
  return false;
}

// The titles whose archives runs hold right now, from before an archive
// leaves the caches folder until its book is in place.
class TitlesInHand {
 public:
  static TitlesInHand& shared() {
    static auto* titles = new TitlesInHand();
    return *titles;
  }
  void take(const std::string& title) {
    std::lock_guard lock(mutex_);
    ++counts_[title];
  }
  void release(const std::string& title) {
    std::lock_guard lock(mutex_);
    if (--counts_[title] <= 0) counts_.erase(title);
  }
  bool holds(const std::string& title) const {
    std::lock_guard lock(mutex_);
    return counts_.contains(title);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int> counts_;
};

// `deletedBooks` is changed on the main thread only, where the shelf changes
// it too: two read-change-store steps on two threads could lose one change.
void forgetDeletedTitle(const std::string& title) {
  auto& store = foundation::UserDefaults::standard();
  foundation::Array deleted = store.getArray("deletedBooks").value_or(foundation::Array{});
  std::erase_if(deleted, [&](const foundation::Value& v) { return v.asString() && *v.asString() == title; });
  store.set("deletedBooks", std::move(deleted));
  store.synchronize();
}

}  // namespace

BookUnpacker& BookUnpacker::shared() {
  // Never destroyed: a run may still be going while static destructors run.
  static auto* unpacker = new BookUnpacker();
  return *unpacker;
}

void BookUnpacker::unzipBooksInCaches(std::function<void()> refresh, std::function<void()> finished) {
  // The run keeps a copy of the limits, so it needs nothing of this object.
  queue_.submit([limits = limits, refresh = std::move(refresh), finished = std::move(finished)] {
    unzipBooksInCachesWith(limits, [&refresh] {
      if (refresh) foundation::RunLoop::main().post(refresh);
    });
    if (finished) foundation::RunLoop::main().post(finished);
  });
}

void BookUnpacker::unzipBooksInCachesNow(const std::function<void()>& afterEachArchive) {
  unzipBooksInCachesWith(limits, afterEachArchive);
}

void BookUnpacker::unzipBooksInCachesWith(const UnpackLimits& limits, const std::function<void()>& afterEachArchive) {
  const fs::path caches = foundation::cachesDirectory();
  auto names = foundation::listFolder(caches);
  if (!names || names->empty()) return;
  if (std::any_of(names->begin(), names->end(), isLeftoverWorkFolder)) {
    recoverUnfinishedRuns(caches, *names);
    names = foundation::listFolder(caches);
    if (!names) return;
  }
  for (const auto& name : *names) {
    const std::string title = archiveTitle(name);
    if (title.empty() || !foundation::isSafePathComponent(title)) continue;
    const fs::path archive = caches / name;
    if (!isRegularFile(archive)) continue;
    makeBooksFolder();
    {
      const TitleInHand inHand(title);
      unpackArchive(archive, title, limits);
    }
    foundation::RunLoop::main().post([title] { forgetDeletedTitle(title); });
    if (afterEachArchive) afterEachArchive();
  }
}

TitleInHand::TitleInHand(std::string title) : title_(std::move(title)) { TitlesInHand::shared().take(title_); }
TitleInHand::~TitleInHand() { TitlesInHand::shared().release(title_); }

bool BookUnpacker::isUnpacking(const std::string& title) { return TitlesInHand::shared().holds(title); }

DownloadedBookState downloadedBookState(const std::string& title) {
  if (foundation::isFolder(bookFolder(title))) return DownloadedBookState::readable;
  // An archive leaves the caches folder only once its title is in hand, and
  // the title is let go only once the book is in place: asked in this order,
  // a book whose unpacking ends between two questions shows in the last one.
  if (foundation::fileExists(archivePath(title)) || BookUnpacker::isUnpacking(title))
    return DownloadedBookState::unpacking;
  return foundation::isFolder(bookFolder(title)) ? DownloadedBookState::readable : DownloadedBookState::missing;
}

void BookUnpacker::unpackArchive(const fs::path& archive, const std::string& title, const UnpackLimits& limits) {
  const fs::path work = makeWorkFolder(archive.parent_path());
  if (work.empty()) return;
  // Taking the archive into the work folder keeps an archive of the same title
  // that arrives meanwhile for the next run, instead of deleting it unread.
  const fs::path taken = work / archive.filename();
  if (!foundation::moveItem(archive, taken)) {
    foundation::removeAll(work);
    return;
  }
  const fs::path unpacked = work / kUnpackedBook;
  ZipUnpacker unpacker;
  unpacker.limits = limits;
  bool whole = unpacker.openWithPassword(taken, foundation::Config::string("archivePassword", "")) &&
               unpacker.unpackTo(unpacked, true);
  unpacker.closeArchive();
  // An archive without entries is no book: keep whatever was there.
  whole = whole && !foundation::listFolder(unpacked).value_or(std::vector<std::string>{}).empty();
  if (whole) {
    syncFileSystemOf(unpacked);
    if (installBook(unpacked, bookFolder(title))) {
      syncFolder(booksFolder());
      markOutOfBackups(bookFolder(title));
    }
  }
  // The archive goes whether or not it unpacked: a bad one would fail again at every run.
  foundation::removeAll(work);
}

}  // namespace catalogue
