#pragma once
#include <memory>
#include <string>

#include "catalogue/CatalogueListLoader.h"
#include "catalogue/CatalogueScreen.h"
#include "catalogue/Tag.h"
#include "components/TileGridView.h"
#include "platform/ui/ViewController.h"

// The catalogue's tags, "分类": a grid of tag buttons; a tapped tag pushes
// the book list of its books. Its grid (`tableView`) comes from the
// interface file, which makes the screen the grid's delegate.
class TagViewController : public ui::ViewController,
                          public TileGridDelegate,
                          public catalogue::ListScreenLoading<TagViewController, Tag> {
 public:
  explicit TagViewController(std::string nibName = "TagViewController");
  ~TagViewController() override;

  const std::shared_ptr<TileGridView>& tableView() const { return tableView_; }
  const TagList& allTags() const { return allTags_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidUnload() override;

  // --- Loading (the loader's steps are ListScreenLoading's) ---
  // The spinner covers the screen's own view, below the bar.
  std::shared_ptr<ui::View> spinnerHost() { return view(); }
  void listArrived(TagList tags);

  void search();

  // --- The grid ---
  int tileCount(TileGridView& grid) override;
  int columnCount(TileGridView& grid) override;
  double columnWidth(TileGridView& grid, int column) override;
  double rowHeight(TileGridView& grid, int row) override;
  std::shared_ptr<TileGridCell> tileAt(TileGridView& grid, int row, int column) override;
  void didSelectTile(TileGridView& grid, int row, int column, graphics::Point point) override;

  // The tag in row `row`, column `column` of the list held now, or null.
  std::shared_ptr<Tag> tagAt(int row, int column) const;
  // 3 columns of 100 x 50 on a phone, 4 of 172 x 90 on a tablet.
  static int columnsForDevice();

  static constexpr const char* kTitle = "分类";

 private:
  void fitGridToView();

  std::shared_ptr<TileGridView> tableView_;
  TagList allTags_;
};
