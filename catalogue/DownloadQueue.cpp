#include "catalogue/DownloadQueue.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/BookFiles.h"
#include "catalogue/BookUnpacker.h"
#include "catalogue/CityBook.h"
#include "catalogue/DownloadStore.h"
#include "components/FetchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TemporaryFiles.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace catalogue {
namespace {

constexpr double kDownloadTimeout = 15.0;

FetchRequest archiveRequest(const std::string& url) {
  FetchRequest request;
  request.url = url;
  request.timeout = kDownloadTimeout;
  request.cachePolicy = FetchRequest::kReloadIgnoringLocalAndRemoteCacheData;
  return request;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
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

// Writes the archive under a temporary name that holds no ".zip", so no
// unpacking takes it half written, then renames it into place.
bool writeArchive(const std::string& title, const foundation::Data& data) {
  const fs::path destination = archivePath(title);
  if (!foundation::makeFolders(destination.parent_path())) return false;
  std::string temporary = foundation::temporaryPattern(destination.parent_path(), kDownloadTemporaryPrefix);
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), destination.c_str()) == 0;
  if (!ok) {
    foundation::logError("cannot write the archive of " + title + ": " + std::strerror(errno));
    ::unlink(temporary.c_str());
  }
  return ok;
}

void notify(const std::weak_ptr<DownloadObserver>& weak, const std::function<void(DownloadObserver&)>& call) {
  if (auto observer = weak.lock()) call(*observer);
}

}  // namespace

std::string progressButtonTitle(float fraction) { return foundation::format("%.02f%%", fraction * 100.0); }

std::optional<std::string> downloadBadge(int pendingCount) {
  if (pendingCount == 0) return std::nullopt;
  return foundation::format("%d", pendingCount);
}

struct DownloadQueue::State : std::enable_shared_from_this<DownloadQueue::State> {
  State(FetchQueue& fetches, BookUnpacker& unpacker) : fetches(fetches), unpacker(unpacker) {}

  FetchQueue& fetches;
  BookUnpacker& unpacker;
  std::weak_ptr<DownloadObserver> badgeObserver;
  // The fetch that owns each URL's download. A fetch cancelled because a newer
  // one of its URL replaced it leaves the download to the newer one.
  std::map<std::string, std::uint64_t> owners;
  std::uint64_t lastFetch = 0;

  // Where a download's outcome is shown: a book list row, or nothing (resume).
  struct Shown {
    std::weak_ptr<DownloadObserver> row;
    bool fromCatalogue = false;
  };

  void updateBadge() {
    notify(badgeObserver, [&](DownloadObserver& o) { o.downloadBadgeChanged(downloadBadge(fetches.pendingCount())); });
  }

  void fetch(const std::string& url, const std::string& title, Shown shown) {
    const std::uint64_t id = ++lastFetch;
    owners[url] = id;
    std::weak_ptr<State> weak = weak_from_this();
    fetches.enqueue(
        archiveRequest(url),
        [weak, url, title, id, shown](const std::optional<FetchResponse>&, const foundation::Data& data,
                                      const std::optional<FetchError>& error) {
          if (auto state = weak.lock()) state->finished(url, title, id, shown, data, error.has_value());
        },
        [weak, title, row = shown.row](float fraction, std::int64_t, std::int64_t) {
          if (!weak.lock()) return;
          storeProgress(title, fraction);
          notify(row, [&](DownloadObserver& o) { o.downloadButtonTitleChanged(progressButtonTitle(*storedProgress(title))); });
        });
  }

  // Whether this fetch still owns its URL's download; it gives it up either way.
  bool release(const std::string& url, std::uint64_t id) {
    auto owner = owners.find(url);
    if (owner == owners.end() || owner->second != id) return false;
    owners.erase(owner);
    return true;
  }

  void finished(const std::string& url, const std::string& title, std::uint64_t id, const Shown& shown,
                const foundation::Data& data, bool failed) {
    if (!release(url, id)) {
      foundation::logInfo("download error!");
      notify(shown.row, [](DownloadObserver& o) { o.downloadRestarted(); });
    } else if (failed) {
      foundation::logInfo("download error!");
      fail(url, shown);
    } else {
      foundation::logInfo("download done!");
      // No body or no archive on disk means no book: nothing is filed as downloaded.
      if (data.empty() || !writeArchive(title, data)) {
        foundation::logInfo("download error!");
        fail(url, shown);
      } else {
        file(url, title, shown);
      }
    }
    if (shown.fromCatalogue) updateBadge();
  }

  void fail(const std::string& url, const Shown& shown) {
    auto downloading = downloadingQueue();
    downloading.erase(url);
    storeDownloadingQueue(std::move(downloading));
    // A resumed download settles its entry on disk at once; a row's failure goes with the next write.
    if (!shown.fromCatalogue) foundation::UserDefaults::standard().synchronize();
    notify(shown.row, [](DownloadObserver& o) { o.downloadFailed(kDownloadErrorTitle); });
  }

  void file(const std::string& url, const std::string& title, const Shown& shown) {
    auto downloading = downloadingQueue();
    auto downloaded = downloadedQueue();
    downloading.erase(url);
    downloaded[url] = title;
    storeDownloadingQueue(std::move(downloading));
    storeDownloadedQueue(std::move(downloaded));
    storeDownloadTimeNow(title);
    foundation::UserDefaults::standard().synchronize();
    notify(shown.row, [](DownloadObserver& o) { o.downloadButtonTitleChanged(kUnpackingTitle); });
    unpacker.unzipBooksInCaches([row = shown.row] { notify(row, [](DownloadObserver& o) { o.booksUnpacked(); }); });
  }
};

DownloadQueue& DownloadQueue::shared() {
  static auto* queue = new DownloadQueue(FetchQueue::sharedQueue(), BookUnpacker::shared());
  return *queue;
}

DownloadQueue::DownloadQueue(FetchQueue& fetches, BookUnpacker& unpacker)
    : state_(std::make_shared<State>(fetches, unpacker)) {}

DownloadQueue::~DownloadQueue() = default;

void DownloadQueue::setBadgeObserver(std::weak_ptr<DownloadObserver> observer) {
  state_->badgeObserver = std::move(observer);
}

int DownloadQueue::pendingCount() const { return state_->fetches.pendingCount(); }

void DownloadQueue::download(const std::string& url, const std::string& title, std::weak_ptr<DownloadObserver> row) {
  notify(row, [](DownloadObserver& o) { o.downloadStarted(); });
  auto downloading = downloadingQueue();
  if (downloading.contains(url) || downloadedQueue().contains(url)) return;
  const State::Shown shown{row, true};
  // The title names the archive and the book folder: one that cannot name a
  // file never reaches the disk or the queues.
  if (url.empty() || !foundation::isSafePathComponent(title)) {
    foundation::logInfo("download error!");
    notify(row, [](DownloadObserver& o) { o.downloadFailed(kDownloadErrorTitle); });
    state_->updateBadge();
    return;
  }
  downloading[url] = title;
  storeDownloadingQueue(std::move(downloading));
  foundation::UserDefaults::standard().synchronize();
  foundation::logInfo("downloading...");
  storeDownloadTimeNow(title);
  state_->fetch(url, title, shown);
  state_->updateBadge();
}

void DownloadQueue::download(const CityBook& book, std::weak_ptr<DownloadObserver> row) {
  download(book.url(), book.name(), std::move(row));
}

void DownloadQueue::continueDownload() {
  const auto downloading = downloadingQueue();
  for (const auto& [url, value] : downloading) {
    const std::string* title = value.asString();
    if (!title || !foundation::isSafePathComponent(*title)) {
      foundation::logInfo("download error!");
      state_->fail(url, {});
      continue;
    }
    state_->fetch(url, *title, {});
  }
}

void DownloadQueue::cancelAllDownloads() {
  state_->fetches.abortAll();
  storeDownloadingQueue({});
  foundation::UserDefaults::standard().synchronize();
  state_->updateBadge();
}

}  // namespace catalogue
