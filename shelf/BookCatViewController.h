#pragma once
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "shelf/CategoryList.h"

namespace ui {
class Button;
}

// Told which category the user picked in the chooser.
class BookCatDelegate {
 public:
  virtual ~BookCatDelegate() = default;
  // "全部", "未分类" or the name of a user category.
  virtual void selectBookCatDone(const std::string& name) = 0;
};

// The category chooser: a short list in which the user picks a category
// ("全部", "未分类" or one of their own), adds one ("新建分类") or deletes
// one (a leftward swipe on its row). Its view comes from the interface file
// "BookCatViewController"; the shelf shows it inside a panel. The list in
// memory is always what "allcats.plist" holds: a change whose write fails
// shows a tip and changes nothing.
class BookCatViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate {
 public:
  static constexpr const char* kNewCategoryRow = "新建分类";
  static constexpr int kFixedRows = 3;
  static constexpr double kRowHeight = 35;
  static constexpr double kTipSeconds = 2.0;
  static constexpr const char* kRefusedNameTip = "分类名称不能含有/或\\等字符,也不能太长.";
  static constexpr const char* kWriteFailedTip = "分类保存失败,请稍后再试.";

  BookCatViewController();
  ~BookCatViewController() override;

  // Held weakly: a delegate that is gone is not told.
  void setDelegate(std::weak_ptr<BookCatDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  void viewDidUnload() override;

  // --- The table ---
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          ui::IndexPath indexPath) override;

  // --- Adding a category ---
  // The alert "新建分类" with a text field, "取消" (0) and "确定" (1).
  void add_Clicked();
  void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

  const std::shared_ptr<ui::TableView>& catTableView() const { return catTableView_; }
  const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
  // The category names; empty until the view is loaded.
  const std::vector<std::string>& allcats() const;
  const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
  std::string lastTip() const { return lastTip_; }

 private:
  void reportChange(shelf::CategoryList::Change change);
  void showTips(const std::string& text);

  std::weak_ptr<BookCatDelegate> delegate_;
  std::shared_ptr<ui::TableView> catTableView_;
  std::shared_ptr<ui::Button> editButton_;
  std::optional<shelf::CategoryList> allcats_;
  std::shared_ptr<ui::AlertView> lastAlert_;
  std::string lastTip_;
};
