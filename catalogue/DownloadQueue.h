#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/DownloadObserver.h"
#include "platform/foundation/Value.h"

class CityBook;
class FetchQueue;
namespace foundation {
struct UrlError;
struct UrlResponse;
}  // namespace foundation
using FetchError = foundation::UrlError;
using FetchResponse = foundation::UrlResponse;

namespace catalogue {

class BookUnpacker;

inline constexpr const char* kDownloadErrorTitle = "下载错误";
inline constexpr const char* kUnpackingTitle = "正在解压";

// An archive larger than this many bytes is not downloaded: the fetch ends
// as failed. The setting "downloadSizeLimit" (bytes) of the configuration
// changes it.
inline constexpr std::int64_t kDefaultDownloadSizeLimit = 512LL * 1024 * 1024;
std::int64_t downloadSizeLimit();

// The row button's title for a share received: "%.02f%%" of fraction * 100.
std::string progressButtonTitle(float fraction);
// The badge for a count of pending fetches: "%d", or nothing at 0.
std::optional<std::string> downloadBadge(int pendingCount);

// Brings book archives from the catalogue server into the caches folder and
// hands them to the unpacking. Its state lives in the key-value store
// (downloadingQueue, downloadedQueue, progress_<title>, downloadTime_<title>),
// so an unfinished download outlives the process and is resumed at the next
// launch. Everything here runs on the main thread.
class DownloadQueue {
 public:
  static DownloadQueue& shared();
  explicit DownloadQueue(FetchQueue& fetches, BookUnpacker& unpacker);
  ~DownloadQueue();
  DownloadQueue(const DownloadQueue&) = delete;
  DownloadQueue& operator=(const DownloadQueue&) = delete;

  // Who shows the badge on the search tab.
  void setBadgeObserver(std::weak_ptr<DownloadObserver> observer);

  // The download button of a book list row, for the book's archive URL and
  // title. A book already downloading or downloaded starts nothing (the button
  // stays disabled); a title that cannot name a file fails at once.
  void download(const std::string& url, const std::string& title, std::weak_ptr<DownloadObserver> row);
  void download(const CityBook& book, std::weak_ptr<DownloadObserver> row);

  // Fetches every unfinished download again from its first byte (at launch and
  // on return to the foreground). A fetch of the same URL still running is
  // replaced and the new one owns the download.
  void continueDownload();

  // Cancels every unfinished download and empties downloadingQueue.
  void cancelAllDownloads();

  int pendingCount() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace catalogue
