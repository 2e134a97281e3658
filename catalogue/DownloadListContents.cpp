/*
 * Copies the two download queues out of the key-value store into title lists, then answers table
 * questions about them by section and row. It also formats a book's stored progress and download
 * time for display. A DownloadListContents is filled once by fromStore and does not follow later
 * changes to the store.
 */
#include "catalogue/DownloadListContents.h"

#include <cmath>

#include "catalogue/DownloadQueue.h"
#include "catalogue/DownloadStore.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"

namespace catalogue {
namespace {

// Keeps only values that are text, in the dictionary's iteration order. The URL keys are dropped,
// so two URLs holding the same title give two equal entries.
std::vector<std::string> titlesOf(const foundation::Dictionary& queue) {
  std::vector<std::string> titles;
  for (const auto& [url, value] : queue) {
    if (const auto* title = value.asString()) titles.push_back(*title);
  }
  return titles;
}

}  // namespace

DownloadListContents DownloadListContents::fromStore() {
  DownloadListContents contents;
  contents.downloading_ = titlesOf(downloadingQueue());
  contents.downloaded_ = titlesOf(downloadedQueue());
  return contents;
}

// This is the only place that maps a section to its list. Any other section gives null, which
// rowCount turns into 0 and titleAt into nullopt.
const std::vector<std::string>* DownloadListContents::titles(int section) const {
  if (section == kDownloadingSection) return &downloading_;
  if (section == kDownloadedSection) return &downloaded_;
  return nullptr;
}

int DownloadListContents::rowCount(int section) const {
  const auto* list = titles(section);
  return list ? static_cast<int>(list->size()) : 0;
}

std::optional<std::string> DownloadListContents::titleAt(int section, int row) const {
  const auto* list = titles(section);
  // For example, with two finished titles, section 1 with row 2 or row -1 gives nullopt.
  if (!list || row < 0 || row >= static_cast<int>(list->size())) return std::nullopt;
  return (*list)[row];
}

std::string downloadProgressText(const std::string& title) {
  const auto fraction = storedProgress(title);
  // A stored 0.25 becomes "25.00%". A missing, NaN or infinite value shows as "0.00%".
  return progressButtonTitle(fraction && std::isfinite(*fraction) ? *fraction : 0.0f);
}

std::string downloadTimeText(const std::string& title) {
  const auto date = foundation::UserDefaults::standard().getDate(downloadTimeKey(title));
  return date ? foundation::formatDate(*date, "yyyy-MM-dd HH:mm:ss") : std::string();
}

}  // namespace catalogue
