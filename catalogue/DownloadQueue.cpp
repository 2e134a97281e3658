#include "catalogue/DownloadQueue.h"

#include <cerrno>
#include <cstring>
#include <set>

#include "catalogue/ArchiveDownloadFile.h"
#include "catalogue/BookFiles.h"
#include "catalogue/BookUnpacker.h"
#include "catalogue/CityBook.h"
#include "catalogue/DownloadStore.h"
#include "components/FetchQueue.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TemporaryFiles.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace catalogue {
namespace {

constexpr double kDownloadTimeout = 15.0;

// A download resumed at this many launches without arriving is given up: a
// download that ends its process (or is ended with it) must not come back at
// every launch for ever.
constexpr std::int64_t kMaxResumedLaunches = 3;
constexpr const char* kResumedLaunchesKey = "downloadResumedLaunches";

FetchRequest archiveRequest(const std::string& url) {
  FetchRequest request;
  request.url = url;
  request.timeout = kDownloadTimeout;
  request.cachePolicy = FetchRequest::kReloadIgnoringLocalAndRemoteCacheData;
  request.maxBytes = downloadSizeLimit();
  return request;
}

// Launches at which each unfinished download was resumed, by URL.
foundation::Dictionary resumedLaunches() {
  return foundation::UserDefaults::standard().getDictionary(kResumedLaunchesKey).value_or(foundation::Dictionary{});
}

void forgetResumes(const std::string& url) {
  auto resumed = resumedLaunches();
  if (resumed.erase(url) == 0) return;
  foundation::UserDefaults::standard().set(kResumedLaunchesKey, std::move(resumed));
}

void notify(const std::weak_ptr<DownloadObserver>& weak, const std::function<void(DownloadObserver&)>& call) {
  if (auto observer = weak.lock()) call(*observer);
}

}  // namespace

std::int64_t downloadSizeLimit() {
  const auto configured = foundation::Config::number("downloadSizeLimit");
  if (!configured || !(*configured >= 1) || *configured > 1e15) return kDefaultDownloadSizeLimit;
  return static_cast<std::int64_t>(*configured);
}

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
  // The unfinished downloads this process has resumed.
  std::set<std::string> resumedThisLaunch;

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
    auto archive = std::make_shared<ArchiveDownloadFile>(title);
    auto operation = std::make_shared<FetchOperation>(archiveRequest(url));
    operation->bodyReceiver = [archive](const std::uint8_t* bytes, std::size_t length) {
      return archive->append(bytes, length);
    };
    operation->fetchCompletion = [weak, url, title, id, shown, archive](const std::optional<FetchResponse>&,
                                                                         const foundation::Data&,
                                                                         const std::optional<FetchError>& error) {
      if (auto state = weak.lock()) state->finished(url, title, id, shown, archive, error);
    };
    operation->fetchProgress = [weak, title, row = shown.row](float fraction, std::int64_t, std::int64_t) {
      if (!weak.lock()) return;
      storeProgress(title, fraction);
      notify(row, [&](DownloadObserver& o) { o.downloadButtonTitleChanged(progressButtonTitle(*storedProgress(title))); });
    };
    fetches.submitFetch(operation);
  }

  // Whether this fetch still owns its URL's download; it gives it up either way.
  bool release(const std::string& url, std::uint64_t id) {
    auto owner = owners.find(url);
    if (owner == owners.end() || owner->second != id) return false;
    owners.erase(owner);
    return true;
  }

  void finished(const std::string& url, const std::string& title, std::uint64_t id, const Shown& shown,
                const std::shared_ptr<ArchiveDownloadFile>& archive, const std::optional<FetchError>& error) {
    if (!release(url, id)) {
      archive->abandon();
      foundation::logInfo("download error!");
      notify(shown.row, [](DownloadObserver& o) { o.downloadRestarted(); });
    } else if (error) {
      archive->abandon();
      if (error->code == FetchError::kDataLengthExceedsMaximum)
        foundation::logWarning("the archive of " + title + " is larger than the download size limit");
      foundation::logInfo("download error!");
      fail(url, shown, error->code == FetchError::kCancelled);
    } else {
      foundation::logInfo("download done!");
      // The archive is flushed to disk off the main thread; no body or no
      // archive on disk means no book: nothing is filed as downloaded.
      std::weak_ptr<State> weak = weak_from_this();
      foundation::BackgroundExecutor::shared().submit([weak, url, title, shown, archive] {
        const bool placed = archive->place();
        foundation::RunLoop::main().post([weak, url, title, shown, placed] {
          auto state = weak.lock();
          if (!state) return;
          if (placed) {
            state->file(url, title, shown);
          } else {
            foundation::logInfo("download error!");
            state->fail(url, shown);
          }
        });
      });
    }
    if (shown.fromCatalogue) updateBadge();
  }

  void fail(const std::string& url, const Shown& shown, bool cancelled = false) {
    forgetResumes(url);
    auto downloading = downloadingQueue();
    downloading.erase(url);
    storeDownloadingQueue(std::move(downloading));
    // A resumed download settles its entry on disk at once; a row's failure goes with the next write.
    if (!shown.fromCatalogue) foundation::UserDefaults::standard().synchronize();
    notify(shown.row, [cancelled](DownloadObserver& o) {
      if (cancelled) o.downloadCancelled(kDownloadErrorTitle);
      else o.downloadFailed(kDownloadErrorTitle);
    });
  }

  void file(const std::string& url, const std::string& title, const Shown& shown) {
    forgetResumes(url);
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
  auto resumed = resumedLaunches();
  for (const auto& [url, value] : downloading) {
    const std::string* title = value.asString();
    // Counted once a process, so a return to the foreground is no new launch.
    const bool newLaunch = state_->resumedThisLaunch.insert(url).second;
    const std::int64_t launches = resumed.contains(url) ? resumed.at(url).asInteger().value_or(0) : 0;
    if (!title || !foundation::isSafePathComponent(*title) || (newLaunch && launches >= kMaxResumedLaunches)) {
      foundation::logInfo("download error!");
      state_->fail(url, {});
      resumed.erase(url);
      continue;
    }
    if (newLaunch) resumed[url] = launches + 1;
    state_->fetch(url, *title, {});
  }
  if (downloading.empty()) return;
  // On disk before any of them can end the process again.
  foundation::UserDefaults::standard().set(kResumedLaunchesKey, std::move(resumed));
  foundation::UserDefaults::standard().flush();
}

void DownloadQueue::cancelAllDownloads() {
  state_->fetches.abortAll();
  storeDownloadingQueue({});
  foundation::UserDefaults::standard().synchronize();
  state_->updateBadge();
}

}  // namespace catalogue
