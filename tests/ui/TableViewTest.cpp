/*
 * Exercises the table view with a single section. Only rows in view get cells, cells that scroll
 * out are pooled and reused, taps and drags select or scroll, reloads rebuild cells, and a left
 * swipe on an editable row offers a delete button. It also covers cells on their own (label,
 * accessory and selection layout, content from an interface file), table screens and
 * interface-file properties. Rows acts as data source and delegate, keeping every cell it creates
 * and every selection; Table places it in a 320 by 480 key window and reloads. EditableTable swaps
 * in EditableRows and adds a swipe helper and readers for the delete confirmation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Point;
using graphics::Rect;

namespace {

// Counts prepareForReuse calls so a test can tell a pooled cell from a new one; row is what the
// data source last filled it with.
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
  // Only newly created cells are added, so its size is the number of distinct cells the table has
  // needed.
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
    // A missing entry returns nullopt, leaving the table's row height; the heights test shows that
    // zero is kept as a height while a negative one is replaced.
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
    // Keyed by top edge so the map sorts rows top to bottom; only CountingCell subviews count,
    // which leaves separators and buttons out.
    std::map<double, int> byTop;
    for (auto& view : table->subviews()) {
      if (auto* cell = dynamic_cast<CountingCell*>(view.get())) byTop[cell->frame().minY()] = cell->row;
    }
    std::vector<int> result;
    for (auto& [top, row] : byTop) result.push_back(row);
    return result;
  }
};

// Half-open: range(0, 11) is 0 through 10, and first >= end gives an empty vector.
std::vector<int> range(int first, int end) {
  std::vector<int> r;
  for (int i = first; i < end; ++i) r.push_back(i);
  return r;
}

}  // namespace

TEST(TableView, LaysOutOnlyTheRowsInView) {
  Table t;
  // 100 rows of 44 points.
  EXPECT_EQ(t.table->contentSize().height, 4400);
  // 480 / 44: rows 0 to 10, the last one cut.
  EXPECT_EQ(t.visibleRows(), range(0, 11));
  EXPECT_EQ(t.rowsOnScreen(), range(0, 11));
  // Eleven rows on screen means eleven cells made; on first load none come from the pool.
  EXPECT_EQ(t.rows->made.size(), 11u);
  EXPECT_EQ(t.table->cellForRowAtIndexPath({0, 3})->frame(), Rect(0, 132, 320, 44));
  // Row 11 starts at 484, below the 480-point frame, so it has no cell.
  EXPECT_EQ(t.table->cellForRowAtIndexPath({0, 11}), nullptr);
}

TEST(TableView, RowHeightsFromTheDelegatePlaceTheRows) {
  Table t;
  t.rows->heights = {{0, 100}, {1, 0}, {2, -5}};  // a negative height keeps the table's own
  t.table->reloadData();
  // Row 0 takes 100 and row 1 takes 0, so row 2 starts at 100; its -5 gives way to 44, putting row
  // 3 at 144.
  EXPECT_EQ(t.table->rectForRowAtIndexPath({0, 2}), Rect(0, 100, 320, 44));
  EXPECT_EQ(t.table->rectForRowAtIndexPath({0, 3}), Rect(0, 144, 320, 44));
  EXPECT_EQ(t.table->indexPathForRowAtPoint({10, 99})->row, 0);
  // Row 1 has zero height and never contains a point, so 100 already falls in row 2.
  EXPECT_EQ(t.table->indexPathForRowAtPoint({10, 100})->row, 2);
  EXPECT_FALSE(t.table->indexPathForRowAtPoint({10, t.table->contentSize().height}));
  EXPECT_FALSE(t.table->indexPathForRowAtPoint({10, -1}));
}

TEST(TableView, ScrollingMovesTheVisibleRowsAndReusesTheCellsThatLeft) {
  Table t;
  const auto firstCells = t.rows->made;
  // Offset 890 shows content from 890 to 1370: rows 20 (880) through 31 (1364), twelve rows where
  // the top showed eleven.
  t.table->setContentOffset({0, 44 * 20 + 10});
  EXPECT_EQ(t.visibleRows(), range(20, 32));
  EXPECT_EQ(t.rowsOnScreen(), range(20, 32));
  // One more row shows than at the top; every other cell came back from the pool.
  EXPECT_EQ(t.rows->made.size(), 12u);
  int reused = 0;
  for (auto& cell : firstCells) reused += cell->reuses;
  // Each of the 11 first cells went through prepareForReuse exactly once; only the twelfth cell is
  // new.
  EXPECT_EQ(reused, 11);
  EXPECT_EQ(t.table->cellForRowAtIndexPath({0, 20})->frame(), Rect(0, 880, 320, 44));

  // A real drag does the same through the scroll view's own motion.
  t.table->setContentOffset({0, 0});
  t.fingers.drag({160, 400}, {160, 100}, 0.5);
  t.world.advance(3);
  // The top row is the offset divided by 44, truncated.
  const int top = static_cast<int>(t.table->contentOffset().y / 44);
  EXPECT_GT(top, 0);
  EXPECT_EQ(t.visibleRows().front(), top);
  EXPECT_EQ(t.rowsOnScreen(), t.visibleRows());
  // Scrolling draws from the pool rather than building new cells.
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
  // Two rows end at 88, so the tap at 300 is below them.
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
  // Row 50 lies beyond the eleven in view, so only row 3 is asked of the source, and row 2's cell
  // stays the same object.
  t.table->reloadRowsAtIndexPaths({{0, 3}, {0, 50}}, TableViewRowAnimation::fade);
  EXPECT_EQ(t.rows->asked, std::vector<int>{3}) << "a row out of view is not made";
  EXPECT_EQ(t.table->cellForRowAtIndexPath({0, 2}), before2);
  auto after3 = t.table->cellForRowAtIndexPath({0, 3});
  ASSERT_TRUE(after3);
  EXPECT_EQ(after3->frame(), Rect(0, 132, 320, 44));
  EXPECT_LT(after3->presentationState().alpha, 1.0) << "fades in";
  // One second of test time lets the fade finish.
  t.world.advance(1);
  EXPECT_EQ(after3->presentationState().alpha, 1.0);
  EXPECT_EQ(t.rowsOnScreen(), range(0, 11));
}

TEST(TableView, ReloadDataFollowsTheSourceAndAGoneSourceEmptiesTheTable) {
  Table t;
  t.table->setContentOffset({0, 44 * 50});  // far down a long list that then shrinks
  // Content shrinks to 132 points, under the 480-point frame, so the offset is clamped to 0.
  t.rows->count = 3;
  t.table->reloadData();
  EXPECT_EQ(t.table->contentOffset().y, 0) << "back within the rows left";
  EXPECT_EQ(t.rowsOnScreen(), range(0, 3));
  EXPECT_EQ(t.table->contentSize().height, 132);
  t.rows->count = 20;
  t.table->reloadData();
  t.table->setContentOffset({0, 44 * 20 - 480});
  // From offset 400 (880 - 480), 15 rows leave 660 points, so the offset is clamped to 180;
  // content from 180 to 660 shows rows 4 (176) through 14.
  t.rows->count = 15;
  t.table->reloadData();
  EXPECT_EQ(t.table->contentOffset().y, 44 * 15 - 480) << "the last screenful of the rows left";
  EXPECT_EQ(t.visibleRows(), range(4, 15));
  // Dropping the fixture's pointer leaves the table with no rows: after the reload it shows no
  // cells and counts 0 rows.
  t.rows.reset();
  t.table->reloadData();
  EXPECT_TRUE(t.rowsOnScreen().empty());
  EXPECT_EQ(t.table->numberOfRows(), 0);
}

TEST(TableView, SeparatorsFollowTheStyle) {
  Table t;
  auto cell = t.table->cellForRowAtIndexPath({0, 0});
  // Takes the first subview other than the content view as the separator and checks that it is
  // visible along the row's bottom point.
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
// A screen that is also a Rows, so an interface file naming owner as data source and delegate can
// bind to it.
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
  // Five rows of 60 points fit in 480, so all are visible, and row 4 starts at 240.
  EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 4})->frame(), Rect(0, 240, 320, 60));

  auto plain = std::make_shared<ViewController>();
  const auto refused = loadInterfaceText(R"({"view": {"class": "TableView", "properties": {"dataSource": "owner"}}})",
                                         "Plain", *plain);
  // A plain ViewController is no table data source, so owner cannot be bound and the load fails
  // with that reason.
  EXPECT_NE(refused.error.find("no table data source"), std::string::npos) << refused.error;
}

// --- Selection ---

namespace {
// A row counts as showing selection when its cell has a selected background view with alpha above
// 0; cells without one are left out.
std::vector<int> rowsShowingSelection(const Table& t) {
  std::vector<int> rows;
  for (auto path : t.table->indexPathsForVisibleRows()) {
    auto cell = t.table->cellForRowAtIndexPath(path);
    auto background = cell->selectedBackgroundView();
    if (background && background->alpha() > 0) rows.push_back(path.row);
  }
  return rows;
}
}  // namespace

TEST(TableView, AFingerHighlightsItsRowAndATapKeepsItSelectedUntilDeselected) {
  Table t;
  t.fingers.down({50, 100});  // row 2
  // Touch-down only highlights: the background shows but no row is selected yet.
  EXPECT_TRUE(t.table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  EXPECT_EQ(rowsShowingSelection(t), std::vector<int>{2});
  EXPECT_FALSE(t.table->indexPathForSelectedRow());
  t.fingers.up({50, 100});
  EXPECT_FALSE(t.table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  EXPECT_EQ(t.table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_EQ(rowsShowingSelection(t), std::vector<int>{2});
  EXPECT_EQ(t.rows->selected, std::vector<int>{2});

  // Another tap moves the selection; the row leaves and comes back selected.
  t.fingers.tap({50, 200});  // row 4
  EXPECT_EQ(rowsShowingSelection(t), std::vector<int>{4});
  // Scrolling 30 rows down and back sends row 4's cell to the pool, so the cell that shows row 4
  // again must be marked selected anew.
  t.table->setContentOffset({0, 44 * 30});
  t.table->setContentOffset({0, 0});
  EXPECT_EQ(rowsShowingSelection(t), std::vector<int>{4});

  t.table->reloadData();
  EXPECT_FALSE(t.table->indexPathForSelectedRow()) << "a reload forgets the selection";
  EXPECT_TRUE(rowsShowingSelection(t).empty());
}

TEST(TableView, ADragThatScrollsLeavesNoHighlightAndSelectsNothing) {
  Table t;
  // The finger moves 200 points, far beyond a tap, so the touch turns into a scroll.
  t.fingers.drag({50, 300}, {50, 100}, 0.3);
  t.world.advance(3);
  EXPECT_TRUE(rowsShowingSelection(t).empty());
  EXPECT_TRUE(t.rows->selected.empty());
  EXPECT_FALSE(t.table->indexPathForSelectedRow());
}

TEST(TableView, AFingerLiftedOverAnotherRowSelectsNeither) {
  Table t;
  t.fingers.down({50, 130});  // row 2 ends at 132
  t.fingers.moveTo({50, 136});  // row 3, still within the slop of a tap
  // The up lands on a different row from the down, so neither is selected even though the move was
  // small.
  t.fingers.up({50, 136});
  EXPECT_TRUE(t.rows->selected.empty());
  EXPECT_FALSE(t.table->indexPathForSelectedRow());
  EXPECT_TRUE(rowsShowingSelection(t).empty());
}

TEST(TableView, AnAnimatedDeselectFadesTheGreySelectionAway) {
  Table t;
  auto cell = t.table->cellForRowAtIndexPath({0, 1});
  // The style is set on row 1's cell before selecting, so the selection shows in the gray colour.
  cell->setSelectionStyle(TableViewCellSelectionStyle::gray);
  t.table->selectRowAtIndexPath({0, 1}, false);
  ASSERT_TRUE(cell->selectedBackgroundView());
  // Red equal to blue and below 1 makes the colour a shade of grey rather than white.
  const auto grey = TableViewCell::selectionColor(TableViewCellSelectionStyle::gray);
  EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), graphics::Fill(grey));
  EXPECT_LT(grey.red, 1.0);
  EXPECT_EQ(grey.red, grey.blue);

  t.table->deselectRowAtIndexPath({0, 1}, true);
  EXPECT_FALSE(t.table->indexPathForSelectedRow());
  EXPECT_FALSE(cell->isSelected());
  // Halfway through the duration the presentation alpha must lie strictly between 0 and 1; one
  // more full duration finishes the fade.
  t.world.advance(TableViewCell::kDeselectDuration / 2);
  const double halfway = cell->selectedBackgroundView()->presentationState().alpha;
  EXPECT_GT(halfway, 0.0);
  EXPECT_LT(halfway, 1.0);
  t.world.advance(TableViewCell::kDeselectDuration);
  EXPECT_EQ(cell->selectedBackgroundView()->presentationState().alpha, 0.0);

  // Without animation it goes at once; with no selection style nothing shows.
  t.table->selectRowAtIndexPath({0, 1}, false);
  t.table->deselectRowAtIndexPath({0, 1}, false);
  EXPECT_EQ(cell->selectedBackgroundView()->presentationState().alpha, 0.0);
  // With style none, selecting sets the state but creates no selected background view.
  cell->setSelectionStyle(TableViewCellSelectionStyle::none);
  t.table->selectRowAtIndexPath({0, 1}, false);
  EXPECT_TRUE(cell->isSelected());
  EXPECT_FALSE(cell->selectedBackgroundView());
}

TEST(TableView, SelectingARowTheTableDoesNotHoldSelectsNothing) {
  Table t;
  t.rows->count = 3;
  t.table->reloadData();
  // Count 3 holds rows 0 to 2; -1, 3 and 100 all lie outside.
  for (int row : {-1, 3, 100}) {
    t.table->selectRowAtIndexPath({0, row}, false);
    EXPECT_FALSE(t.table->indexPathForSelectedRow()) << row;
  }
}

// --- Cells ---

TEST(TableViewCell, TheDefaultStyleTextDisclosureAndBackgroundHaveTheirPlaces) {
  testsupport::TestWorld world;
  auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, "");
  cell->setFrame({0, 0, 320, 44});
  cell->textLabel()->setText("· 江湖");
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->contentView().frame(), Rect(0, 0, 320, 44));
  // The label is inset 10 points on both sides of the 320-point content view.
  EXPECT_EQ(cell->textLabel()->frame(), Rect(10, 0, 300, 44));
  EXPECT_EQ(cell->textLabel()->superview(), &cell->contentView());

  cell->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
  auto background = std::make_shared<View>();
  cell->setBackgroundView(background);
  cell->setSelectionStyle(TableViewCellSelectionStyle::gray);
  cell->setSelected(true);
  cell->layoutIfNeeded();
  // The disclosure indicator takes a 30-point strip on the right, leaving 290 for content and 270
  // for the label.
  EXPECT_EQ(cell->contentView().frame(), Rect(0, 0, 290, 44));
  EXPECT_EQ(cell->textLabel()->frame(), Rect(10, 0, 270, 44));
  EXPECT_EQ(background->frame(), Rect(0, 0, 320, 44));
  // Back to front: background, selection, content, then the accessory in the strip it leaves.
  const auto& parts = cell->subviews();
  ASSERT_GE(parts.size(), 4u);
  EXPECT_EQ(parts[0], background);
  EXPECT_EQ(parts[1], cell->selectedBackgroundView());
  EXPECT_EQ(parts[2].get(), &cell->contentView());
  auto accessory = std::find_if(parts.begin(), parts.end(), [](auto& v) { return v->frame() == Rect(290, 0, 30, 44); });
  EXPECT_NE(accessory, parts.end());

  cell->setAccessoryType(TableViewCellAccessoryType::none);
  cell->setBackgroundView(nullptr);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->contentView().frame(), Rect(0, 0, 320, 44));
  // Setting a null background view removes the old one from the cell.
  EXPECT_EQ(background->superview(), nullptr);
}

TEST(TableViewCell, WithoutABackgroundViewTheSelectionGoesToTheBackQuietly) {
  testsupport::TestWorld world;
  std::vector<std::string> warnings;
  // Captures every log line written during the highlight; the sink is reset right after so later
  // tests log normally.
  foundation::setLogSink([&](foundation::LogLevel, std::string_view line) { warnings.emplace_back(line); });
  auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, "");
  cell->setHighlighted(true, false);
  foundation::setLogSink({});
  ASSERT_TRUE(cell->selectedBackgroundView());
  // front() is the back-most subview.
  EXPECT_EQ(cell->subviews().front(), cell->selectedBackgroundView());
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

namespace {
struct CellOwner : ViewController {
  std::shared_ptr<Label> title;
  CellOwner() {
    declareOutlet("title", [this](std::shared_ptr<View> v) { title = std::dynamic_pointer_cast<Label>(v); });
  }
};
}  // namespace

TEST(TableViewCell, TakesItsContentFromAnInterfaceFile) {
  testsupport::TestWorld world;
  testsupport::TempFolder bundle;
  // Interface files are looked up under ui/ in the bundle directory, which the test points at a
  // temporary folder and clears at the end.
  foundation::setBundleDirectory(bundle.path());
  std::filesystem::create_directories(bundle.path() / "ui");
  foundation::writeFileAtomically(bundle.path() / "ui" / "RowCell.json", R"({"view": {"class": "View",
      "frame": [0, 0, 320, 120], "subviews": [{"class": "Label", "outlet": "title", "frame": [90, 8, 200, 20]}]}})");
  foundation::writeFileAtomically(bundle.path() / "ui" / "BadCell.json", R"({"view": {"class": "NoSuchView"}})");

  auto cell = std::make_shared<TableViewCell>();
  auto owner = std::make_shared<CellOwner>();
  ASSERT_TRUE(cell->loadContentFromInterface("RowCell", owner));
  ASSERT_TRUE(owner->title);
  // Until a table places it, the cell takes the size of the file's root view.
  EXPECT_EQ(cell->frame().size, graphics::Size(320, 120)) << "the file's size until the table places it";
  cell->setFrame({0, 0, 768, 120});
  cell->layoutIfNeeded();
  ASSERT_TRUE(owner->title->superview());
  EXPECT_EQ(owner->title->superview()->superview(), &cell->contentView());
  // The file's root view, parent of the label, is stretched to the cell's new 768-point width.
  EXPECT_EQ(owner->title->superview()->frame(), Rect(0, 0, 768, 120));

  auto other = std::make_shared<TableViewCell>();
  // An unknown view class and a missing file both fail, leaving the content view empty.
  EXPECT_FALSE(other->loadContentFromInterface("BadCell", std::make_shared<CellOwner>()));
  EXPECT_FALSE(other->loadContentFromInterface("Missing", std::make_shared<CellOwner>()));
  EXPECT_TRUE(other->contentView().subviews().empty());
  foundation::setBundleDirectory({});
}

// --- Table screens ---

namespace {
// A TableViewController acting as its table's source and delegate; cells are made fresh each time,
// not dequeued.
struct Topics : TableViewController {
  std::vector<int> selected;
  int numberOfRowsInSection(TableView&, int) override { return 4; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath path) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText(std::to_string(path.row));
    return cell;
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path.row); }
};
}  // namespace

TEST(TableViewController, ItsTableAsksTheScreenAndLetsGoOfTheSelectionWhenShownAgain) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<Topics>();
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  auto table = screen->tableView();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->numberOfRows(), 4);
  TouchInjector(*window).tap({100, 60});  // row 1
  EXPECT_EQ(screen->selected, std::vector<int>{1});
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  // Reappearing clears the selection left from the earlier tap.
  screen->viewWillAppear(true);
  EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST(TableViewCell, Value1ShowsATitleOnTheLeftAndADetailOnTheRight) {
  // Built with only a reuse identifier, the cell has no label in its content view and no detail
  // label.
  TableViewCell plain("plain");
  EXPECT_TRUE(plain.contentView().subviews().empty()) << "cells drawing their own rows carry no labels";
  EXPECT_EQ(plain.detailTextLabel(), nullptr);

  TableViewCell cell(TableViewCellStyle::value1, "Cell");
  cell.setFrame({0, 0, 320, 44});
  cell.textLabel()->setText("第一章 雨巷");
  cell.detailTextLabel()->setText("12页");
  cell.layoutIfNeeded();
  const Rect title = cell.textLabel()->frame(), detail = cell.detailTextLabel()->frame();
  EXPECT_EQ(title.minX(), TableViewCell::kTextInset);
  EXPECT_EQ(detail.maxX(), 320 - TableViewCell::kTextInset);
  EXPECT_GT(detail.width(), 0);
  // The title ends at least kDetailGap before the detail starts.
  EXPECT_LE(title.maxX() + TableViewCell::kDetailGap, detail.minX());
  EXPECT_EQ(cell.detailTextLabel()->textAlignment(), TextAlignment::right);

  // Without a detail the title takes the whole row.
  cell.detailTextLabel()->setText("");
  // setNeedsLayout makes the next layoutIfNeeded lay the labels out again for the empty detail.
  cell.setNeedsLayout();
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.textLabel()->frame().width(), 320 - 2 * TableViewCell::kTextInset);
}

TEST(TableView, SeparatorsArePaintedWithAColourOrAPattern) {
  Table t;
  const auto dots = graphics::Image::fromBitmap(graphics::Bitmap({4, 1}, 1));
  t.table->setSeparatorColor(graphics::Fill::pattern(dots));
  auto cell = t.table->cellForRowAtIndexPath({0, 0});
  cell->layoutIfNeeded();
  bool found = false;
  // Every subview apart from the content view must be the separator, painted with the pattern
  // along the bottom point.
  for (auto& v : cell->subviews()) {
    if (v.get() == &cell->contentView()) continue;
    found = true;
    EXPECT_TRUE(v->backgroundColor().isPattern());
    EXPECT_EQ(v->frame(), Rect(0, 43, 320, 1));
  }
  EXPECT_TRUE(found);

  auto screen = std::make_shared<ListScreen>();
  const auto loaded = loadInterfaceText(R"({"view": {"class": "TableView", "outlet": "table",
      "properties": {"separatorColor": {"pattern": "dottedbg.png"}}}})",
                                        "List", *screen);
  ASSERT_EQ(loaded.error, "");
  EXPECT_TRUE(screen->table->separatorColor().isPattern());
  EXPECT_FALSE(screen->table->separatorColor().patternImage().isEmpty());
}

TEST(TableView, ScrollsARowToTheTopAsFarAsTheContentGoes) {
  struct Case {
    int count;
    int row;
    double startOffset;
    double expected;
  };
  // The offset is the row's top (row * 44), clamped to between 0 and the content height minus 480.
  // Row 95 asks for 4180 and is capped at 4400 - 480 = 3920, and three rows (132 points) allow no
  // scroll. Rows outside 0 to count - 1 leave the start offset as it was.
  const Case cases[] = {
      {100, 20, 0, 880},     // well inside: the row's top
      {100, 0, 500, 0},      // back to the first row
      {100, 95, 0, 3920},    // near the end: the last screenful
      {3, 2, 0, 0},          // content shorter than the table: no scrolling
      {100, 100, 123, 123},  // no such row: nothing moves
      {100, -1, 123, 123},
  };
  for (const Case& c : cases) {
    Table t;
    t.rows->count = c.count;
    t.table->reloadData();
    t.table->setContentOffset({0, c.startOffset});
    t.table->scrollToRowAtIndexPath({0, c.row}, TableViewScrollPosition::top, false);
    EXPECT_EQ(t.table->contentOffset().y, c.expected) << c.count << " rows, row " << c.row;
    // After scrolling, the target row is in view and has a cell.
    if (c.row >= 0 && c.row < c.count) {
      EXPECT_TRUE(t.table->cellForRowAtIndexPath({0, c.row})) << c.row;
    }
  }
}

namespace {

// Rows with even numbers can be deleted; commits are recorded.
struct EditableRows : Rows {
  std::vector<int> committed;
  bool canEditRowAtIndexPath(TableView&, IndexPath path) override { return path.row % 2 == 0; }
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, IndexPath path) override {
    // Only delete commits are recorded; other styles are ignored.
    if (style == TableViewCellEditingStyle::deleteRow) committed.push_back(path.row);
  }
};

struct EditableTable : Table {
  std::shared_ptr<EditableRows> editable = std::make_shared<EditableRows>();
  // The base Table has already wired Rows and reloaded; this replaces the source and delegate with
  // EditableRows and reloads again.
  explicit EditableTable(int count) {
    editable->count = count;
    table->setDataSource(editable);
    table->setDelegate(editable);
    table->reloadData();
  }
  // A quick stroke to the left across the row's middle.
  void swipeLeft(int row) {
    // Turns the row's content middle into a window y by subtracting the scroll offset: row 2 at
    // offset 0 is 110.
    const double y = row * 44 + 22 - table->contentOffset().y;
    fingers.drag({280, y}, {120, y}, 0.15);
    // Lets the swipe settle before the confirmation is read.
    world.advance(0.5);
  }
  // The row of the confirming path, or nullopt when no delete button shows.
  std::optional<int> confirming() const {
    auto path = table->indexPathForDeleteConfirmation();
    return path ? std::optional(path->row) : std::nullopt;
  }
  Point buttonCentre() const {
    auto& b = *table->deleteConfirmationButton();
    // The button's bounds centre converted with a null target view, which is the point the touch
    // injector is handed.
    return b.convertPointToView({b.bounds().midX(), b.bounds().midY()}, nullptr);
  }
};

}  // namespace

TEST(TableView, ALeftSwipeOnAnEditableRowOffersDeleteAndATapOnItCommits) {
  // A short list whose rows fit, and a long one that scrolls: both take the swipe.
  for (int count : {4, 100}) {
    EditableTable t(count);
    t.swipeLeft(2);
    ASSERT_EQ(t.confirming(), 2) << count;
    auto button = t.table->deleteConfirmationButton();
    EXPECT_EQ(button->currentTitle(), "删除");
    const Rect row = t.table->rectForRowAtIndexPath({0, 2});
    EXPECT_EQ(button->frame().maxX(), row.maxX() - TableView::kDeleteButtonMargin) << "at the row's right end";
    EXPECT_GE(button->frame().minY(), row.minY());
    EXPECT_LE(button->frame().maxY(), row.maxY());
    EXPECT_EQ(t.table->contentOffset().y, 0) << "a sideways swipe is no scroll";
    EXPECT_TRUE(t.editable->selected.empty()) << "nor a selection";

    t.fingers.tap(t.buttonCentre());
    // Tapping the button commits the delete, removes the button and selects nothing.
    EXPECT_EQ(t.editable->committed, std::vector<int>{2}) << count;
    EXPECT_FALSE(t.confirming());
    EXPECT_EQ(button->superview(), nullptr);
    EXPECT_TRUE(t.editable->selected.empty());
  }
}

TEST(TableView, SwipesThatOfferNoDelete) {
  EditableTable t(100);
  t.swipeLeft(1);  // a row that cannot be edited
  EXPECT_FALSE(t.confirming());
  // Row 2 spans 88 to 132, so this rightward stroke crosses an editable row and still offers
  // nothing.
  t.fingers.drag({120, 110}, {280, 110}, 0.15);  // rightwards
  t.world.advance(0.5);
  EXPECT_FALSE(t.confirming());
  t.fingers.drag({160, 400}, {160, 200}, 0.3);  // upwards: the list scrolls
  t.world.advance(3);
  EXPECT_FALSE(t.confirming());
  EXPECT_GT(t.table->contentOffset().y, 0);

  // A table whose source edits nothing.
  Table plain;
  // Rows overrides no editing method, and this swipe offers no delete.
  plain.fingers.drag({280, 110}, {120, 110}, 0.15);
  plain.world.advance(0.5);
  EXPECT_FALSE(plain.table->indexPathForDeleteConfirmation());
}

TEST(TableView, TheFirstAndLastRowsTakeTheSwipeAndADragDriftingLeftStillScrolls) {
  EditableTable t(5);
  t.swipeLeft(0);
  EXPECT_EQ(t.confirming(), 0);
  t.swipeLeft(4);
  EXPECT_EQ(t.confirming(), 4);

  // Mostly upwards, a little to the left, beginning on an editable row.
  EditableTable list(100);
  // From row 8's middle (374) to (180, 100) is 20 points left against 274 up, so the vertical
  // motion wins and the list scrolls.
  list.fingers.drag({200, 8 * 44 + 22}, {180, 100}, 0.3);
  list.world.advance(3);
  EXPECT_GT(list.table->contentOffset().y, 0);
  EXPECT_FALSE(list.confirming());
}

TEST(TableView, AControlInACellTakesItsTapUnlessADeleteButtonShows) {
  EditableTable t(100);
  int pressed = 0;
  auto button = std::make_shared<Button>(Rect(10, 4, 60, 36));
  button->addTarget({}, "press", [&](Control&) { ++pressed; }, ControlEvent::touchUpInside);
  // The button sits in row 3's content view; row 3 is odd and not editable, so a tap there reaches
  // the button.
  t.table->cellForRowAtIndexPath({0, 3})->contentView().addSubview(button);
  t.window->layoutIfNeeded();
  const Point onButton = button->convertPointToView({30, 18}, nullptr);
  t.fingers.tap(onButton);
  EXPECT_EQ(pressed, 1);

  t.swipeLeft(2);
  ASSERT_EQ(t.confirming(), 2);
  t.fingers.tap(onButton);
  EXPECT_EQ(pressed, 1) << "the tap only puts the delete button away";
  EXPECT_FALSE(t.confirming());
}

TEST(TableView, TheDeleteButtonGoesWithAReloadAScrollAnotherSwipeOrAnotherTap) {
  struct Case {
    const char* what;
    std::function<void(EditableTable&)> end;
    std::optional<int> confirmingAfter;
  };
  // Each case starts from a fresh table with row 2 confirming; only another swipe leaves a
  // confirmation, and then it is on row 4.
  const Case cases[] = {
      {"reload", [](EditableTable& t) { t.table->reloadData(); }, std::nullopt},
      {"row reload", [](EditableTable& t) { t.table->reloadRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::none); },
       std::nullopt},
      {"scroll", [](EditableTable& t) { t.table->setContentOffset({0, 30}); }, std::nullopt},
      {"drag", [](EditableTable& t) {
         t.fingers.drag({160, 400}, {160, 300}, 0.3);
         t.world.advance(3);
       }, std::nullopt},
      {"tap on another row", [](EditableTable& t) { t.fingers.tap({100, 5 * 44 + 22}); }, std::nullopt},
      {"tap on the same row", [](EditableTable& t) { t.fingers.tap({40, 2 * 44 + 22}); }, std::nullopt},
      {"swipe on another row", [](EditableTable& t) { t.swipeLeft(4); }, 4},
  };
  for (const Case& c : cases) {
    EditableTable t(100);
    t.swipeLeft(2);
    ASSERT_EQ(t.confirming(), 2) << c.what;
    c.end(t);
    EXPECT_EQ(t.confirming(), c.confirmingAfter) << c.what;
    EXPECT_TRUE(t.editable->committed.empty()) << c.what;
    EXPECT_TRUE(t.editable->selected.empty()) << c.what << ": the tap that ends it selects nothing";
    int buttons = 0;
    // Buttons are counted among the table's direct subviews, where the delete button is placed.
    for (auto& v : t.table->subviews()) buttons += dynamic_cast<Button*>(v.get()) != nullptr;
    EXPECT_EQ(buttons, c.confirmingAfter ? 1 : 0) << c.what << ": one row at a time";
  }
}

TEST(TableView, TheDeleteButtonFollowsTheRowsWidthAndASwipeOnItKeepsOne) {
  EditableTable t(100);
  t.swipeLeft(2);
  ASSERT_EQ(t.confirming(), 2);
  // After layout, narrowing the table to 300 points must move the button to the new right edge.
  t.table->setFrame({0, 0, 300, 480});
  t.window->layoutIfNeeded();
  EXPECT_EQ(t.table->deleteConfirmationButton()->frame().maxX(), 300 - TableView::kDeleteButtonMargin);
  // A swipe that starts on the button itself.
  const Point on = t.buttonCentre();
  // A leftward stroke starting on the button itself keeps a single button and the same row
  // confirming.
  t.fingers.drag(on, {on.x - 160, on.y}, 0.15);
  t.world.advance(0.5);
  int buttons = 0;
  for (auto& v : t.table->subviews()) buttons += dynamic_cast<Button*>(v.get()) != nullptr;
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(t.confirming(), 2);
}

TEST(TableView, ScrollsToARowBeforeItsFirstLayout) {
  // There is no window and no reloadData, and scrolling must still find row 20's top at 880.
  testsupport::TestWorld world;
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
  table->setDataSource(rows);
  table->scrollToRowAtIndexPath({0, 20}, TableViewScrollPosition::top, false);
  EXPECT_EQ(table->contentOffset().y, 880);
}

TEST(TableView, AReusedCellNeverCarriesTheDeleteButton) {
  EditableTable t(100);
  t.swipeLeft(2);
  ASSERT_EQ(t.confirming(), 2);
  auto cellOfRow2 = t.table->cellForRowAtIndexPath({0, 2});
  t.table->setContentOffset({0, 44 * 30});  // row 2's cell goes back to the pool and comes out for another row
  // Leaving the row ends the confirmation.
  EXPECT_FALSE(t.confirming());
  for (auto& v : t.table->subviews()) EXPECT_EQ(dynamic_cast<Button*>(v.get()), nullptr);
  // Searches the whole subtree of row 2's former cell for any Button.
  std::function<bool(const View&)> holdsButton = [&](const View& v) {
    for (auto& sub : v.subviews()) {
      if (dynamic_cast<Button*>(sub.get()) || holdsButton(*sub)) return true;
    }
    return false;
  };
  EXPECT_FALSE(holdsButton(*cellOfRow2));
  // Content y 1420 falls in row 32.
  t.fingers.tap({40, 100});
  EXPECT_EQ(t.editable->selected.size(), 1u) << "taps select again once the button is gone";
}
