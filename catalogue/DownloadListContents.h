#pragma once
#include <optional>
#include <string>
#include <vector>

namespace catalogue {

// What the download list shows, copied from the store: the titles of the
// unfinished downloads (section 0) and of the finished ones (section 1), each
// in the order its queue lists them. A queue entry whose title is no text is
// left out; a book queued under two URLs stands twice.
class DownloadListContents {
 public:
  static constexpr int kDownloadingSection = 0;
  static constexpr int kDownloadedSection = 1;
  static constexpr int kSectionCount = 2;

  static DownloadListContents fromStore();

  const std::vector<std::string>& downloading() const { return downloading_; }
  const std::vector<std::string>& downloaded() const { return downloaded_; }
  // 0 for a section that is not there.
  int rowCount(int section) const;
  // nullopt for a place that is not there.
  std::optional<std::string> titleAt(int section, int row) const;

 private:
  const std::vector<std::string>* titles(int section) const;

  std::vector<std::string> downloading_;
  std::vector<std::string> downloaded_;
};

// The share received: "%.02f%%" of the stored fraction × 100 ("100.00%");
// "0.00%" when none is stored, or what is stored is no finite number.
std::string downloadProgressText(const std::string& title);
// When the download started, or arrived: "yyyy-MM-dd HH:mm:ss" in the
// device's time zone; empty when no date is stored.
std::string downloadTimeText(const std::string& title);

}  // namespace catalogue
