#pragma once
#include <memory>

#include "catalogue/CatalogueListLoader.h"
#include "catalogue/CatalogueScreen.h"
#include "catalogue/ZhuanTi.h"
#include "platform/ui/TableViewController.h"


// The catalogue's recommended topics, "推荐": a row for each topic; a tapped
// topic pushes the book list of its books. A refresh button and a search
// button stand in its bar whichever tab it sits in.
class ZhuantiViewController : public ui::TableViewController,
                              public catalogue::ListScreenLoading<ZhuantiViewController, ZhuanTi> {
 public:
  ZhuantiViewController();
  ~ZhuantiViewController() override;

  const ZhuanTiList& allZts() const { return allZts_; }
  void setAllZts(ZhuanTiList topics) { allZts_ = std::move(topics); }

  void viewDidLoad() override;
  void viewDidUnload() override;

  // --- Loading (the loader's steps are ListScreenLoading's) ---
  // The spinner covers the bar as well.
  std::shared_ptr<ui::View> spinnerHost() { return catalogue::navigationOrOwnView(*this); }
  void listArrived(ZhuanTiList topics);

  void search();

  // --- Table ---
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  // The topic of a row the list holds now, or null.
  std::shared_ptr<ZhuanTi> topicAt(int row) const;
  // 60 on a tablet, 44 elsewhere, loaded or not.
  static double rowHeight();

  static constexpr const char* kTitle = "推荐";

 private:
  ZhuanTiList allZts_;
};
