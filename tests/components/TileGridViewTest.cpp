/*
 * Tests a grid view that asks a delegate for a tile count, a column count, column widths, row
 * heights and the tiles themselves, lays the tiles out in rows, and reports taps back to the
 * delegate. The `Grid` fixture puts the grid in a visible window, gives it a `Shelf` and reloads
 * once, so every test starts with tiles already placed. From there, tests change the shelf's
 * numbers and reload, scroll by setting the content offset, or inject touches. They compare the
 * results with positions worked out from 105 x 139 tiles in a 320 x 480 grid.
 */
#include <gtest/gtest.h>

#include <set>

#include "components/TileGridView.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using graphics::Point;
using graphics::Rect;

namespace {

// The tile's index is -1 until the shelf fills it in, so a tile the shelf never set up can be told
// apart.
struct NumberTile : TileGridCell {
  int index = -1;
};

// Ten tiles in three columns unless a test changes them; both are read again at each reload.
struct Shelf : TileGridDelegate {
  int count = 10;
  int columns = 3;
  // Only tiles made new, when the grid had none to reuse, so its size counts every tile ever
  // created.
  std::vector<std::shared_ptr<NumberTile>> made;
  // Every (row, column) asked for, in order, so a test can check which places a reload touched.
  std::vector<std::pair<int, int>> asked;
  struct Tap {
    int row, column;
    Point point;
  };
  std::vector<Tap> taps;

  int tileCount(TileGridView&) override { return count; }
  int columnCount(TileGridView&) override { return columns; }
  double columnWidth(TileGridView&, int) override { return 105; }
  double rowHeight(TileGridView&, int) override { return 139; }
  std::shared_ptr<TileGridCell> tileAt(TileGridView& grid, int row, int column) override {
    asked.emplace_back(row, column);
    // Reuse comes first; the cast assumes every tile in the grid's queue is one this shelf made.
    auto tile = std::static_pointer_cast<NumberTile>(grid.dequeueReusableTile());
    if (!tile) {
      tile = std::make_shared<NumberTile>();
      made.push_back(tile);
    }
    // Uses the column count at the time of asking: row 1, column 2 gives 5 with three columns and
    // 6 with four.
    tile->index = row * columns + column;
    return tile;
  }
  void didSelectTile(TileGridView&, int row, int column, Point point) override { taps.push_back({row, column, point}); }
};

struct Grid {
  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TileGridView> grid = std::make_shared<TileGridView>(Rect(0, 0, 320, 480));
  std::shared_ptr<Shelf> shelf = std::make_shared<Shelf>();
  ui::TouchInjector fingers{*window};

  Grid() {
    window->setRootView(grid);
    window->makeKeyAndVisible();
    grid->setGridDelegate(shelf);
    grid->reloadData();
  }
  int indexAt(int row, int column) const {
    auto tile = std::static_pointer_cast<NumberTile>(grid->tileAtPlace(row, column));
    return tile ? tile->index : -1;
  }
  // The tile's frame in the grid's content coordinates.
  Rect placeOf(int row, int column) const {
    auto tile = grid->tileAtPlace(row, column);
    return tile ? tile->convertRectToView(tile->bounds(), grid.get()) : Rect();
  }
};

}  // namespace

TEST(TileGridView, LaysTilesOutInCentredRows) {
  Grid g;
  // Ten tiles in three columns: four rows, the last with one tile; 4 x 139 > 480, so row 3 shows too.
  EXPECT_EQ(g.grid->numberOfRows(), 4);
  EXPECT_EQ(g.grid->contentSize().height, 4 * 139);
  EXPECT_EQ(g.indexAt(1, 2), 5);
  EXPECT_EQ(g.indexAt(3, 0), 9);
  EXPECT_EQ(g.indexAt(3, 1), -1);
  // (320 - 315) / 2 rounded down.
  EXPECT_EQ(g.placeOf(0, 0), Rect(2, 0, 105, 139));
  // Column 2 starts at 2 + 2 x 105 = 212, and row 1 at 139.
  EXPECT_EQ(g.placeOf(1, 2), Rect(212, 139, 105, 139));

  // Seven tiles in four columns make two rows, so index 6 sits at row 1, column 2.
  g.shelf->columns = 4;
  g.shelf->count = 7;
  g.grid->reloadData();
  EXPECT_EQ(g.grid->numberOfRows(), 2);
  EXPECT_EQ(g.indexAt(1, 2), 6);
}

TEST(TileGridView, ATapReportsRowColumnAndPoint) {
  Grid g;
  // x 230 minus the margin of 2 is 228, which falls in column 2 (210 to 315); y 150 falls in row 1
  // (139 to 278). With no scroll, the point comes back as it was tapped.
  g.fingers.tap({230, 150});
  ASSERT_EQ(g.shelf->taps.size(), 1u);
  EXPECT_EQ(g.shelf->taps[0].row, 1);
  EXPECT_EQ(g.shelf->taps[0].column, 2);
  EXPECT_EQ(g.shelf->taps[0].point, (Point{230, 150}));

  g.grid->setContentOffset({0, 100});
  g.fingers.tap({10, 400});  // content y 500: row 3, column 0
  ASSERT_EQ(g.shelf->taps.size(), 2u);
  EXPECT_EQ(g.shelf->taps[1].row, 3);
  EXPECT_EQ(g.shelf->taps[1].column, 0);
  // The point is reported in content coordinates: 400 plus the offset of 100.
  EXPECT_EQ(g.shelf->taps[1].point, (Point{10, 500}));
}

TEST(TileGridView, ATapOnAButtonOfATileIsTheTilesTap) {
  Grid g;
  auto tile = g.grid->tileAtPlace(0, 1);
  auto face = std::make_shared<ui::View>(Rect(0, 0, 105, 139));
  auto button = std::make_shared<ui::Button>(Rect(10, 10, 80, 40));
  int pressed = 0;
  button->addTarget(std::weak_ptr<void>(), "press", [&](ui::Control&) { ++pressed; }, ui::ControlEvent::touchUpInside);
  face->addSubview(button);
  tile->addSubview(face);
  // The tile's point (30, 30) is inside the button's frame (10, 10, 80, 40), yet only the tile's
  // selection may fire.
  g.fingers.tap(tile->convertPointToView({30, 30}, nullptr));
  EXPECT_EQ(pressed, 0);
  ASSERT_EQ(g.shelf->taps.size(), 1u);
  EXPECT_EQ(g.shelf->taps[0].column, 1);
}

TEST(TileGridView, TapsOffTheTilesAndDragsReportNothing) {
  Grid g;
  g.grid->setContentOffset({0, 100});
  g.fingers.tap({150, 400});  // row 3 has no tile in column 1
  g.fingers.tap({1, 10});     // the left margin
  g.fingers.drag({150, 300}, {150, 100}, 0.3);
  // Gives any motion the drag started time to end before checking that nothing was reported.
  g.world.advance(2);
  EXPECT_TRUE(g.shelf->taps.empty());
}

TEST(TileGridView, TilesOfRowsThatLeftAreReused) {
  Grid g;
  g.shelf->count = 300;
  g.grid->reloadData();
  const auto madeAtTop = g.shelf->made.size();
  EXPECT_EQ(madeAtTop, 12u);  // rows 0 to 3
  // Each step scrolls one row further. At step 40 the offset is 5590, so rows 40 (from 5560) to 43
  // (from 5977) lie within 5590 to 6070.
  for (int step = 1; step <= 40; ++step) g.grid->setContentOffset({0, 139.0 * step + 30});
  EXPECT_EQ(g.indexAt(40, 1), 121);
  // 12 tiles at the top plus at most one more row of 3.
  EXPECT_LE(g.shelf->made.size(), 15u) << "one row more at most";
  // Every tile in view is in one place only.
  std::set<TileGridCell*> seen;
  for (int row = 40; row <= 43; ++row) {
    for (int column = 0; column < 3; ++column) {
      auto tile = g.grid->tileAtPlace(row, column);
      ASSERT_TRUE(tile);
      EXPECT_TRUE(seen.insert(tile.get()).second);
      EXPECT_EQ(g.indexAt(row, column), row * 3 + column);
    }
  }
}

TEST(TileGridView, ReloadingOneRowAsksOnlyForItsTiles) {
  Grid g;
  const auto other = g.grid->tileAtPlace(0, 0);
  g.shelf->asked.clear();
  g.grid->reloadRow(1, ui::TableViewRowAnimation::fade);
  // Only row 1's three places are asked for, and row 0 keeps its tile object.
  EXPECT_EQ(g.shelf->asked, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(g.grid->tileAtPlace(0, 0), other);
  EXPECT_EQ(g.indexAt(1, 1), 4);
}

TEST(TileGridView, AGoneDelegateLeavesAnEmptyGrid) {
  Grid g;
  // With the shelf released, a reload finds no rows, and the tap after it only has to complete.
  g.shelf.reset();
  g.grid->reloadData();
  EXPECT_EQ(g.grid->numberOfRows(), 0);
  g.fingers.tap({50, 50});
}

namespace {
// The screen is its own delegate, so the interface file can name it as "owner".
struct GridScreen : ui::ViewController, Shelf {
  GridScreen() {
    // A view of another class would leave `grid` null, which the test asserts against.
    declareOutlet("tableView", [this](std::shared_ptr<ui::View> v) { grid = std::dynamic_pointer_cast<TileGridView>(v); });
  }
  std::shared_ptr<TileGridView> grid;
};
}  // namespace

TEST(TileGridView, ComesFromInterfaceFilesWithItsScreenAsDelegate) {
  testsupport::TestWorld world;
  // Registering first lets the class name "TileGridView" in the text resolve.
  registerTileGridInterfaceClass();
  auto screen = std::make_shared<GridScreen>();
  const auto loaded = ui::loadInterfaceText(R"({"view": {"class": "TileGridView", "frame": [0, 0, 320, 411],
      "outlet": "tableView", "properties": {"gridDelegate": "owner"}}})",
                                            "Grid", *screen);
  ASSERT_EQ(loaded.error, "");
  ASSERT_TRUE(screen->grid);
  // No window shows this grid, so layout is forced before a tile is looked up; at 411 points high,
  // rows 0 to 2 are laid out.
  screen->grid->layoutIfNeeded();
  ASSERT_TRUE(screen->grid->tileAtPlace(1, 2));
}
