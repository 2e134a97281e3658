#pragma once
#include <optional>
#include <string>

namespace catalogue {

// What the screens show of downloads. A book list row (with its screen) is
// given to the download it starts; the tab bar's holder watches the badge.
// The queue holds observers weakly: one that is gone is not called. Every
// call comes on the main thread.
class DownloadObserver {
 public:
  virtual ~DownloadObserver() = default;

  // The search tab's badge: "%d" of the pending fetches, or nothing at 0.
  virtual void downloadBadgeChanged(const std::optional<std::string>& badge) {}

  // The row's download button is disabled as its download action runs.
  virtual void downloadStarted() {}
  // The button's new title: the share received ("25.00%"), then "正在解压"
  // once the archive is in; the button stays disabled.
  virtual void downloadButtonTitleChanged(const std::string& title) {}
  // The download failed: the button reads `title` ("下载错误"), then the
  // screen rebuilds its rows from the download queues.
  virtual void downloadFailed(const std::string& title) {}
  // The download was cancelled with every unfinished one: it ends as a
  // failure does, unless the screen tells the two apart (a cancel asked for
  // is no error to keep showing).
  virtual void downloadCancelled(const std::string& title) { downloadFailed(title); }
  // The fetch was restarted from its first byte (the resume on return to the
  // foreground): the download goes on; the screen rebuilds its rows.
  virtual void downloadRestarted() {}
  // The unpacking the download started has handled the archives: the screen
  // reloads its list.
  virtual void booksUnpacked() {}
};

}  // namespace catalogue
