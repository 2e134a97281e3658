/*
 * Thin accessors over the standard key-value store for the download state. The two queues are read
 * and written whole, membership is checked in place, and per-title keys hold the progress and the
 * download time. Nothing here synchronises the store; callers do that after writing.
 */
#include "catalogue/DownloadStore.h"

#include "platform/foundation/CurrentDate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"

namespace catalogue {
namespace {

foundation::UserDefaults& store() { return foundation::UserDefaults::standard(); }

}  // namespace

foundation::Dictionary downloadingQueue() {
  return store().getDictionary(kDownloadingQueueKey).value_or(foundation::Dictionary{});
}

foundation::Dictionary downloadedQueue() {
  return store().getDictionary(kDownloadedQueueKey).value_or(foundation::Dictionary{});
}

// Looks inside the stored dictionary rather than copying it out the way downloadingQueue does.
bool isDownloading(const std::string& url) { return store().dictionaryHasKey(kDownloadingQueueKey, url); }

bool isListedAsDownloaded(const std::string& url) { return store().dictionaryHasKey(kDownloadedQueueKey, url); }

void storeDownloadingQueue(foundation::Dictionary queue) { store().set(kDownloadingQueueKey, std::move(queue)); }

void storeDownloadedQueue(foundation::Dictionary queue) { store().set(kDownloadedQueueKey, std::move(queue)); }

// The key is built from the title alone, so two books with the same title share one progress entry
// and one time entry.
std::string progressKey(const std::string& title) { return foundation::format("progress_%@", title); }

std::string downloadTimeKey(const std::string& title) { return foundation::format("downloadTime_%@", title); }

void storeProgress(const std::string& title, float fraction) {
  // Stored widened to double; storedProgress narrows it back to float, so a 0.25 reads back as
  // 0.25.
  store().set(progressKey(title), static_cast<double>(fraction));
}

std::optional<float> storedProgress(const std::string& title) {
  auto value = store().getDouble(progressKey(title));
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

void storeDownloadTimeNow(const std::string& title) {
  // Overwrites any earlier time. DownloadQueue calls this when a download starts and again when it
  // is filed as downloaded.
  store().set(downloadTimeKey(title), foundation::currentDate());
}

}  // namespace catalogue
