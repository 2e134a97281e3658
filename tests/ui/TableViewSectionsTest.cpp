/*
 * Checks how the table view lays out several sections and what it does with them. Each section's
 * optional header comes from a title or a delegate view and is followed by its rows. Headers stay
 * at the top while their section scrolls, and taps, reloads, selection, deletion and scrolling
 * address rows by section and row. A Sections object serves as both data source and delegate,
 * recording which paths it was asked to build, which were selected and which deletions were
 * committed. SectionedTable wires it to a 320 by 480 table in a key window and reloads once in its
 * constructor, so each test begins with the table laid out.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Rect;

namespace {

// Remembers the path it was last filled for, so a test can check that the table asked for the cell
// of the very section and row it returned.
struct PathCell : TableViewCell {
  using TableViewCell::TableViewCell;
  IndexPath path;
};

// Sections of the given row counts, rows of 44 points; titles and header
// views by section.
struct Sections : TableViewDataSource, TableViewDelegate {
  std::vector<int> counts;
  std::map<int, std::string> titles;
  std::map<int, std::shared_ptr<View>> headerViews;
  std::vector<IndexPath> selected;
  // Every path cellForRowAtIndexPath was called with, in order; tests clear it before a reload to
  // see which cells were made again.
  std::vector<IndexPath> asked;
  std::vector<IndexPath> committed;

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(counts.size()); }
  // counts.at throws for a section outside counts, so the table must ask only about sections below
  // the count it got from numberOfSectionsInTableView.
  int numberOfRowsInSection(TableView&, int section) override { return counts.at(section); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
    asked.push_back(path);
    // Reuses a pooled cell of the reuse identifier row when the table has one; a pooled cell that
    // is not a PathCell fails the cast and a fresh one is made instead.
    auto cell = std::dynamic_pointer_cast<PathCell>(table.dequeueReusableCell("row"));
    if (!cell) cell = std::make_shared<PathCell>("row");
    cell->path = path;
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    auto it = titles.find(section);
    // No entry means no title; with no header view either, the section gets no header and takes no
    // height, as section 3 of the first test shows.
    return it == titles.end() ? std::nullopt : std::optional(it->second);
  }
  std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override {
    auto it = headerViews.find(section);
    return it == headerViews.end() ? nullptr : it->second;
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path); }
  // Rows of the last section can be deleted.
  bool canEditRowAtIndexPath(TableView&, IndexPath path) override {
    // With counts {3, 4} that is section 1; an empty counts yields -1, which matches no section.
    return path.section == static_cast<int>(counts.size()) - 1;
  }
  void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath path) override { committed.push_back(path); }
};

struct SectionedTable {
  testsupport::TestWorld world;
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
  std::shared_ptr<Sections> sections = std::make_shared<Sections>();
  TouchInjector fingers{*window};

  // The data source and delegate are set after the window shows the table and before reloadData,
  // so the constructor's reload sees both.
  explicit SectionedTable(std::vector<int> counts, std::map<int, std::string> titles = {}) {
    sections->counts = std::move(counts);
    sections->titles = std::move(titles);
    window->setRootView(table);
    window->makeKeyAndVisible();
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->reloadData();
  }

  std::string headerText(int section) const {
    auto header = table->headerViewForSection(section);
    if (!header) return "<none>";
    for (auto& view : header->subviews()) {
      if (auto* label = dynamic_cast<Label*>(view.get())) return label->text();
    }
    return "<no label>";
  }
};

}  // namespace

namespace ui {
// Lets gtest print an IndexPath as {section, row} in failure messages; it sits in namespace ui so
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const IndexPath& path) {
  return out << "{" << path.section << ", " << path.row << "}";
}
}  // namespace ui

TEST(TableViewSections, RowsFollowTheirSectionsHeaderAndEmptySectionsTakeNoRows) {
  // Section 1 has a title and no rows; section 3 has rows and no title.
  SectionedTable t({3, 0, 2, 1}, {{0, "正在下载"}, {1, "空"}, {2, "下载完成(点击阅读)"}});
  struct Case {
    IndexPath path;
    Rect rect;
  };
  // Headers are 22 points, so the layout runs: header 0 at 0 with rows at 22, 66 and 110; header 1
  // at 154 with no rows; header 2 at 176 with rows at 198 and 242; section 3 has no header and its
  // row sits at 286, ending at 330.
  const Case rows[] = {
      {{0, 0}, {0, 22, 320, 44}}, {{0, 2}, {0, 110, 320, 44}}, {{2, 0}, {0, 198, 320, 44}},
      {{2, 1}, {0, 242, 320, 44}}, {{3, 0}, {0, 286, 320, 44}},
      // Places the table does not hold.
      {{1, 0}, {}}, {{0, 3}, {}}, {{4, 0}, {}}, {{-1, 0}, {}}, {{0, -1}, {}},
  };
  for (const auto& c : rows) {
    EXPECT_EQ(t.table->rectForRowAtIndexPath(c.path), c.rect) << c.path;
    auto cell = std::dynamic_pointer_cast<PathCell>(t.table->cellForRowAtIndexPath(c.path));
    // A cell comes back only for a path the table holds, which the cases mark with a non-empty
    // rect.
    EXPECT_EQ(bool(cell), c.rect != Rect{}) << c.path;
    if (cell) {
      EXPECT_EQ(cell->path, c.path) << "the cell was made for its own section and row";
    }
  }
  EXPECT_EQ(t.table->contentSize().height, 330);
  EXPECT_EQ(t.table->numberOfSections(), 4);
  // 3 + 0 + 2 + 1 rows across all sections; a section past the end counts 0 rather than failing.
  EXPECT_EQ(t.table->numberOfRows(), 6);
  EXPECT_EQ(t.table->numberOfRowsInSection(2), 2);
  EXPECT_EQ(t.table->numberOfRowsInSection(7), 0);

  EXPECT_EQ(t.table->rectForHeaderInSection(1), Rect(0, 154, 320, 22));
  EXPECT_EQ(t.table->rectForHeaderInSection(3), Rect());
  EXPECT_EQ(t.headerText(0), "正在下载");
  EXPECT_EQ(t.headerText(2), "下载完成(点击阅读)");
  EXPECT_EQ(t.headerText(3), "<none>");
  EXPECT_EQ(t.table->headerViewForSection(2)->frame(), Rect(0, 176, 320, 22));

  // Point lookups skip headers: y 10, 160 and 180 fall on headers 0, 1 and 2; 153 is inside row
  // {0, 2} (110 to 154); 330 is the content's end, outside the half-open last row.
  const std::pair<double, std::optional<IndexPath>> points[] = {
      {10, std::nullopt}, {22, IndexPath{0, 0}}, {153, IndexPath{0, 2}}, {160, std::nullopt},
      {180, std::nullopt}, {200, IndexPath{2, 0}}, {300, IndexPath{3, 0}}, {330, std::nullopt}};
  for (const auto& [y, path] : points) EXPECT_EQ(t.table->indexPathForRowAtPoint({5, y}), path) << y;
}

TEST(TableViewSections, TheTopSectionsHeaderStaysInViewUntilTheNextOnePushesItAway) {
  SectionedTable t({20, 20}, {{0, "一"}, {1, "二"}});
  const double secondHeader = 22 + 20 * 44;  // 902
  struct Case {
    double offset;
    double firstY, secondY;
  };
  // A header's y is its section's top, raised to the offset while that section is on top, but
  // never past the next header's top minus its 22-point height: at offset 892 the first header
  // stops at 880. The second header likewise rides at the offset once scrolled past 902.
  const Case cases[] = {
      {0, 0, secondHeader},
      {100, 100, secondHeader},
      {secondHeader - 30, secondHeader - 30, secondHeader},
      {secondHeader - 10, secondHeader - 22, secondHeader},  // pushed up by the second
      {secondHeader + 50, secondHeader - 22, secondHeader + 50},
      {-40, 0, secondHeader},  // pulled down past the top: the header goes with its section
  };
  for (const auto& c : cases) {
    t.table->setContentOffset({0, c.offset});
    t.table->layoutIfNeeded();
    EXPECT_EQ(t.table->headerViewForSection(0)->frame().minY(), c.firstY) << c.offset;
    EXPECT_EQ(t.table->headerViewForSection(1)->frame().minY(), c.secondY) << c.offset;
  }
  // The header lies over the rows that pass beneath it.
  t.table->setContentOffset({0, secondHeader + 10});
  t.table->layoutIfNeeded();
  ASSERT_TRUE(t.table->cellForRowAtIndexPath({1, 0}));
  // Subview order is drawing order, so a later index means drawn above.
  auto& children = t.table->subviews();
  auto at = [&](const View* v) {
    return std::find_if(children.begin(), children.end(), [&](auto& c) { return c.get() == v; }) - children.begin();
  };
  EXPECT_GT(at(t.table->headerViewForSection(1).get()), at(t.table->cellForRowAtIndexPath({1, 0}).get()));
}

TEST(TableViewSections, ATapOnAHeldHeaderSelectsNoRowAndATapOnARowNamesItsSection) {
  SectionedTable t({20, 20}, {{0, "一"}, {1, "二"}});
  t.table->setContentOffset({0, 100});
  t.table->layoutIfNeeded();
  t.fingers.tap({50, 10});  // the first header, held over row 1 of section 0
  // At offset 100 the first header is held at screen y 0 to 22, so the tap at 10 lands on it and
  // reaches no row.
  EXPECT_TRUE(t.sections->selected.empty());
  t.fingers.tap({50, 30});  // content y 130: row 2 of section 0
  // Section 1's rows start at 924, below its header at 902; content y 970 is 46 points in, so it
  // falls in row 1.
  t.table->setContentOffset({0, 900});
  t.table->layoutIfNeeded();
  t.fingers.tap({50, 70});  // content y 970: row 1 of section 1
  EXPECT_EQ(t.sections->selected, (std::vector<IndexPath>{{0, 2}, {1, 1}}));
}

TEST(TableViewSections, AHeaderViewOfTheDelegateTakesThePlaceOfTheTitleAndIsMadeAnewOnReload) {
  SectionedTable t({1, 1}, {{0, "标题"}, {1, "二"}});
  auto own = std::make_shared<View>();
  t.sections->headerViews[0] = own;
  // Header height 30 puts the delegate's view at 0 to 30, row {0, 0} at 30, header 1 at 74 and row
  // {1, 0} at 104.
  t.table->setSectionHeaderHeight(30);
  t.table->reloadData();
  t.table->layoutIfNeeded();
  EXPECT_EQ(t.table->headerViewForSection(0), own);
  EXPECT_EQ(own->superview(), t.table.get());
  EXPECT_EQ(own->frame(), Rect(0, 0, 320, 30));
  EXPECT_EQ(t.table->rectForRowAtIndexPath({1, 0}), Rect(0, 104, 320, 44));

  auto firstTitleHeader = t.table->headerViewForSection(1);
  t.sections->headerViews.clear();
  t.sections->titles.erase(1);
  // After this reload section 0 falls back to its title and section 1 has no header, so row {1, 0}
  // moves up to 74 (30 + 44).
  t.table->reloadData();
  EXPECT_EQ(own->superview(), nullptr) << "the header the delegate no longer gives has left the table";
  EXPECT_EQ(firstTitleHeader->superview(), nullptr);
  EXPECT_EQ(t.headerText(0), "标题");
  EXPECT_EQ(t.table->headerViewForSection(1), nullptr);
  EXPECT_EQ(t.table->rectForRowAtIndexPath({1, 0}), Rect(0, 74, 320, 44));
}

TEST(TableViewSections, ReloadingARowOfALaterSectionMakesOnlyItsCellAgain) {
  SectionedTable t({2, 2}, {{1, "二"}});
  t.sections->asked.clear();
  // Section 0 has no title and so no header: its rows sit at 0 and 44, header 1 at 88, rows {1, 0}
  // and {1, 1} at 110 and 154. The paths {0, 5} and {3, 0} are outside the table and are skipped.
  t.table->reloadRowsAtIndexPaths({{1, 1}, {0, 5}, {3, 0}}, TableViewRowAnimation::none);
  EXPECT_EQ(t.sections->asked, (std::vector<IndexPath>{{1, 1}}));
  EXPECT_EQ(t.table->cellForRowAtIndexPath({1, 1})->frame(), Rect(0, 154, 320, 44));
}

TEST(TableViewSections, TheHeaderHeightComesFromInterfaceFiles) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<ViewController>();
  std::shared_ptr<TableView> table;
  screen->declareOutlet("table", [&](std::shared_ptr<View> v) { table = std::dynamic_pointer_cast<TableView>(v); });
  // Builds the view from interface text and hands the TableView to the outlet setter declared
  // above; error is empty on success.
  const auto loaded = loadInterfaceText(
      R"({"view": {"class": "TableView", "outlet": "table", "properties": {"sectionHeaderHeight": 30}}})", "List",
      *screen);
  ASSERT_EQ(loaded.error, "");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->sectionHeaderHeight(), 30);
  const auto refused = loadInterfaceText(
      R"({"view": {"class": "TableView", "properties": {"sectionHeaderHeight": "tall"}}})", "List", *screen);
  // A non-numeric height is refused with an error that names the property.
  EXPECT_NE(refused.error.find("sectionHeaderHeight"), std::string::npos) << refused.error;
}

TEST(TableViewSections, SelectingDeletingAndScrollingNameRowsOfLaterSections) {
  SectionedTable t({3, 4}, {{0, "一"}, {1, "二"}});
  // Selection is matched by section and row together, not by row alone.
  t.table->selectRowAtIndexPath({1, 2}, false);
  EXPECT_TRUE(t.table->cellForRowAtIndexPath({1, 2})->isSelected());
  EXPECT_FALSE(t.table->cellForRowAtIndexPath({0, 2})->isSelected()) << "the same row of another section";
  t.table->selectRowAtIndexPath({2, 0}, false);
  EXPECT_EQ(t.table->indexPathForSelectedRow(), (IndexPath{1, 2})) << "a section the table lacks selects nothing";

  // A leftward stroke across row 1 of section 1 (content y 220 to 264), then its delete button.
  t.fingers.drag({280, 242}, {120, 242}, 0.15);
  // Advancing the test world lets the swipe finish before the confirmation is read.
  t.world.advance(0.5);
  EXPECT_EQ(t.table->indexPathForDeleteConfirmation(), (IndexPath{1, 1}));
  const Rect row = t.table->rectForRowAtIndexPath({1, 1});
  auto button = t.table->deleteConfirmationButton();
  ASSERT_TRUE(button);
  EXPECT_TRUE(row.contains({button->frame().midX(), button->frame().midY()}));
  t.fingers.tap({button->frame().midX(), button->frame().midY()});
  EXPECT_EQ(t.sections->committed, (std::vector<IndexPath>{{1, 1}}));
  // Row {0, 1} spans 66 to 110, and canEditRowAtIndexPath allows only the last section.
  t.fingers.drag({280, 88}, {120, 88}, 0.15);  // a row of the first section cannot be deleted
  t.world.advance(0.5);
  EXPECT_FALSE(t.table->indexPathForDeleteConfirmation());

  // Without titles there are no headers, so row {1, 5} is the 35th row from the top: 35 * 44 =
  // 1540, within the 2640 - 480 the table can scroll.
  auto tall = SectionedTable({30, 30});
  tall.table->scrollToRowAtIndexPath({1, 5}, TableViewScrollPosition::top, false);
  EXPECT_EQ(tall.table->contentOffset().y, 35 * 44);
}
