#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace catalogue {

// The download state kept in the key-value store, which every screen reads:
// both queues map an archive's URL text to the book's title.
inline constexpr const char* kDownloadingQueueKey = "downloadingQueue";
inline constexpr const char* kDownloadedQueueKey = "downloadedQueue";
inline constexpr const char* kDeletedBooksKey = "deletedBooks";

// A missing or malformed queue reads as empty.
foundation::Dictionary downloadingQueue();
foundation::Dictionary downloadedQueue();
// Whether a queue holds the URL, asked without copying the queue.
bool isDownloading(const std::string& url);
bool isListedAsDownloaded(const std::string& url);
// Stores the whole queue under its key (the store is not synchronised).
void storeDownloadingQueue(foundation::Dictionary queue);
void storeDownloadedQueue(foundation::Dictionary queue);

// "progress_<title>": the fraction received, a 32-bit float.
std::string progressKey(const std::string& title);
// "downloadTime_<title>": when the download started, then when it arrived.
std::string downloadTimeKey(const std::string& title);

void storeProgress(const std::string& title, float fraction);
std::optional<float> storedProgress(const std::string& title);
void storeDownloadTimeNow(const std::string& title);

}  // namespace catalogue
