#include <gtest/gtest.h>

#include "platform/ui/InterfaceFile.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Point;
using graphics::Rect;

namespace {

struct CountingCell : TableViewCell {
  using TableViewCell::TableViewCell;
  int row = -1;
  int reuses = 0;
  void prepareForReuse() override { ++reuses; }
};

// Rows of 44 points unless `heights` says otherwise; remembers every cell it made.
struct Rows : TableViewDataSource, TableViewDelegate {
  int count = 100;
  std::map<int, double> heights;
  std::vector<std::shared_ptr<CountingCell>> made;
  std::vector<int> selected;
  std::vector<int> asked;

  int numberOfRowsInSection(TableView&, int) override { return count; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
    asked.push_back(path.row);
    auto cell = std::dynamic_pointer_cast<CountingCell>(table.dequeueReusableCell("row"));
    if (!cell) {
      cell = std::make_shared<CountingCell>("row");
      made.push_back(cell);
    }
    cell->row = path.row;
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath path) override {
    auto it = heights.find(path.row);
    return it == heights.end() ? std::nullopt : std::optional(it->second);
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path.row); }
};

struct Table {
  testsupport::TestWorld world;
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  TouchInjector fingers{*window};

  Table() {
    window->setRootView(table);
    window->makeKeyAndVisible();
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
  }

  std::vector<int> visibleRows() const {
    std::vector<int> result;
    for (auto path : table->indexPathsForVisibleRows()) result.push_back(path.row);
    return result;
  }
  // The rows that the cells in the table's tree say they show, top to bottom.
  std::vector<int> rowsOnScreen() const {
    std::map<double, int> byTop;
    for (auto& view : table->subviews()) {
      if (auto* cell = dynamic_cast<CountingCell*>(view.get())) byTop[cell->frame().minY()] = cell->row;
    }
    std::vector<int> result;
    for (auto& [top, row] : byTop) result.push_back(row);
    return result;
  }
};

std::vector<int> range(int first, int end) {
  std::vector<int> r;
  for (int i = first; i < end; ++i) r.push_back(i);
  return r;
}

}  // namespace

TEST(TableView, LaysOutOnlyTheRowsInView) {
  Table t;
  EXPECT_EQ(t.table->contentSize().height, 4400);
  // 480 / 44: rows 0 to 10, the last one cut.
  EXPECT_EQ(t.visibleRows(), range(0, 11));
  EXPECT_EQ(t.rowsOnScreen(), range(0, 11));
  EXPECT_EQ(t.rows->made.size(), 11u);
  EXPECT_EQ(t.table->cellForRowAtIndexPath({0, 3})->frame(), Rect(0, 132, 320, 44));
  EXPECT_EQ(t.table->cellForRowAtIndexPath({0, 11}), nullptr);
}

TEST(TableView, RowHeightsFromTheDelegatePlaceTheRows) {
  Table t;
  t.rows->heights = {{0, 100}, {1, 0}, {2, -5}};  // a negative height keeps the table's own
  t.table->reloadData();
  EXPECT_EQ(t.table->rectForRowAtIndexPath({0, 2}), Rect(0, 100, 320, 44));
  EXPECT_EQ(t.table->rectForRowAtIndexPath({0, 3}), Rect(0, 144, 320, 44));
  EXPECT_EQ(t.table->indexPathForRowAtPoint({10, 99})->row, 0);
  EXPECT_EQ(t.table->indexPathForRowAtPoint({10, 100})->row, 2);
  EXPECT_FALSE(t.table->indexPathForRowAtPoint({10, t.table->contentSize().height}));
  EXPECT_FALSE(t.table->indexPathForRowAtPoint({10, -1}));
}

TEST(TableView, ScrollingMovesTheVisibleRowsAndReusesTheCellsThatLeft) {
  Table t;
  const auto firstCells = t.rows->made;
  t.table->setContentOffset({0, 44 * 20 + 10});
  EXPECT_EQ(t.visibleRows(), range(20, 32));
  EXPECT_EQ(t.rowsOnScreen(), range(20, 32));
  // One more row shows than at the top; every other cell came back from the pool.
  EXPECT_EQ(t.rows->made.size(), 12u);
  int reused = 0;
  for (auto& cell : firstCells) reused += cell->reuses;
  EXPECT_EQ(reused, 11);
  EXPECT_EQ(t.table->cellForRowAtIndexPath({0, 20})->frame(), Rect(0, 880, 320, 44));

  // A real drag does the same through the scroll view's own motion.
  t.table->setContentOffset({0, 0});
  t.fingers.drag({160, 400}, {160, 100}, 0.5);
  t.world.advance(3);
  const int top = static_cast<int>(t.table->contentOffset().y / 44);
  EXPECT_GT(top, 0);
  EXPECT_EQ(t.visibleRows().front(), top);
  EXPECT_EQ(t.rowsOnScreen(), t.visibleRows());
  EXPECT_LE(t.rows->made.size(), 12u);
  EXPECT_TRUE(t.rows->selected.empty()) << "a drag is no tap";
}

TEST(TableView, ATapSelectsTheRowUnderTheFinger) {
  Table t;
  t.table->setContentOffset({0, 100});
  t.fingers.tap({50, 150});  // content y 250: row 5
  EXPECT_EQ(t.rows->selected, std::vector<int>{5});
  t.fingers.tap({50, 475});  // content y 575: row 13
  EXPECT_EQ(t.rows->selected, (std::vector<int>{5, 13}));
}

TEST(TableView, ATapBelowTheLastRowSelectsNothing) {
  Table t;
  t.rows->count = 2;
  t.table->reloadData();
  EXPECT_EQ(t.visibleRows(), range(0, 2));
  t.fingers.tap({50, 300});
  EXPECT_TRUE(t.rows->selected.empty());
}

TEST(TableView, ReloadingOneRowMakesOnlyItsCellAgain) {
  Table t;
  auto before2 = t.table->cellForRowAtIndexPath({0, 2});
  auto before3 = t.table->cellForRowAtIndexPath({0, 3});
  t.rows->asked.clear();
  t.table->reloadRowsAtIndexPaths({{0, 3}, {0, 50}}, TableViewRowAnimation::fade);
  EXPECT_EQ(t.rows->asked, std::vector<int>{3}) << "a row out of view is not made";
  EXPECT_EQ(t.table->cellForRowAtIndexPath({0, 2}), before2);
  auto after3 = t.table->cellForRowAtIndexPath({0, 3});
  ASSERT_TRUE(after3);
  EXPECT_EQ(after3->frame(), Rect(0, 132, 320, 44));
  EXPECT_LT(after3->presentationState().alpha, 1.0) << "fades in";
  t.world.advance(1);
  EXPECT_EQ(after3->presentationState().alpha, 1.0);
  EXPECT_EQ(t.rowsOnScreen(), range(0, 11));
}

TEST(TableView, ReloadDataFollowsTheSourceAndAGoneSourceEmptiesTheTable) {
  Table t;
  t.rows->count = 3;
  t.table->reloadData();
  EXPECT_EQ(t.rowsOnScreen(), range(0, 3));
  EXPECT_EQ(t.table->contentSize().height, 132);
  t.rows.reset();
  t.table->reloadData();
  EXPECT_TRUE(t.rowsOnScreen().empty());
  EXPECT_EQ(t.table->numberOfRows(), 0);
}

TEST(TableView, SeparatorsFollowTheStyle) {
  Table t;
  auto cell = t.table->cellForRowAtIndexPath({0, 0});
  auto separatorShown = [&] {
    cell->layoutIfNeeded();
    for (auto& v : cell->subviews()) {
      if (v.get() != &cell->contentView()) return !v->isHidden() && v->frame() == Rect(0, 43, 320, 1);
    }
    return false;
  };
  EXPECT_TRUE(separatorShown());
  t.table->setSeparatorStyle(TableViewSeparatorStyle::none);
  EXPECT_FALSE(separatorShown());
}

namespace {
struct ListScreen : ViewController, Rows {
  ListScreen() {
    declareOutlet("table", [this](std::shared_ptr<View> v) { table = std::dynamic_pointer_cast<TableView>(v); });
  }
  std::shared_ptr<TableView> table;
};
}  // namespace

TEST(TableView, ComesFromInterfaceFilesWithItsScreenAsSourceAndDelegate) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<ListScreen>();
  screen->count = 5;
  const auto loaded = loadInterfaceText(R"({"view": {"class": "TableView", "frame": [0, 0, 320, 480],
      "outlet": "table", "properties": {"rowHeight": 60, "separatorStyle": "none",
      "dataSource": "owner", "delegate": "owner"}}})",
                                        "List", *screen);
  ASSERT_EQ(loaded.error, "");
  ASSERT_TRUE(screen->table);
  EXPECT_EQ(screen->table->rowHeight(), 60);
  EXPECT_EQ(screen->table->separatorStyle(), TableViewSeparatorStyle::none);
  screen->table->layoutIfNeeded();
  EXPECT_EQ(screen->table->indexPathsForVisibleRows().size(), 5u);
  EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 4})->frame(), Rect(0, 240, 320, 60));

  auto plain = std::make_shared<ViewController>();
  const auto refused = loadInterfaceText(R"({"view": {"class": "TableView", "properties": {"dataSource": "owner"}}})",
                                         "Plain", *plain);
  EXPECT_NE(refused.error.find("no table data source"), std::string::npos) << refused.error;
}
