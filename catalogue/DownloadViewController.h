#pragma once
#include <memory>
#include <optional>
#include <string>

#include "catalogue/DownloadListContents.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {
class TabBarController;
}

// The download list: the unfinished downloads with their progress
// ("正在下载") and the finished ones ("下载完成(点击阅读)"), refreshed ten
// times a second while fetches are pending. "取消" cancels every unfinished
// download; choosing a finished book closes the list, and the shelf beneath
// opens the book. The shelf presents it in a navigation bar of its own.
class DownloadViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  static constexpr double kRefreshInterval = 0.1;
  static constexpr double kRowHeight = 50.0;
  static constexpr std::size_t kSearchTab = 4;
  static constexpr const char* kDownloadingTitle = "正在下载";
  static constexpr const char* kDownloadedTitle = "下载完成(点击阅读)";

  DownloadViewController();
  ~DownloadViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidUnload() override;

  // "搜索": the search tab, with the list closed over it.
  void search(ui::View* sender);
  // "取消": every unfinished download cancelled.
  void cancelDownload(ui::View* sender);
  void close(ui::View* sender);
  // The timer's tick: the queues copied anew and the table reloaded; the
  // first tick that finds no pending fetch stops the timer.
  void refreshView();

  // --- The table ---
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  // The screen's copies of downloadingQueue and downloadedQueue.
  const catalogue::DownloadListContents& contents() const { return contents_; }
  const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }

 private:
  // The tab bar this list was opened over, or the one it is a tab of.
  ui::TabBarController* tabBarBeneath() const;
  void clearBadge();

  std::shared_ptr<ui::TableView> tableView_;
  catalogue::DownloadListContents contents_;
  std::shared_ptr<foundation::Timer> timer_;
};
