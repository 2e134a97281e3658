/*
 * Drives the category chooser the way a user would, inside a window built from the real bundle,
 * and checks its rows, its alert for adding a category, deletion and what it tells its delegate.
 * Each test calls open() first. open() makes a fresh CountingChooser, hands it the shared Picks
 * delegate and lays it out in the window, after which rowTexts() reads the table back row by row.
 * CountingChooser shows whether the table reloaded by comparing its cell count before and after an
 * action, and Picks records each category name the chooser reports. The category files are read
 * back through the shelf's file functions so that disk and screen can be compared.
 */
#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "shelf/BookCatViewController.h"
#include "shelf/CategoryFiles.h"
#include "shelf/ShelfKeys.h"
#include "tests/shelf/ShelfScreenFixture.h"

namespace shelftest {
namespace {

using Titles = std::vector<std::string>;

// Counts the rows it is asked to make, to tell whether the table reloaded.
class CountingChooser : public BookCatViewController {
 public:
  // Goes up by one for every row the table asks for. Tests compare it before and after an action,
  // so only whether it rose matters, not its value.
  int cellsMade = 0;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override {
    ++cellsMade;
    // Defers to the real chooser, so the rows counted are the rows actually shown.
    return BookCatViewController::cellForRowAtIndexPath(table, path);
  }
};

// Records every picked category name in order. onPick lets a test run code while the chooser is
// still inside its call to the delegate.
struct Picks : BookCatDelegate {
  Titles names;
  std::function<void()> onPick;
  void selectBookCatDone(const std::string& name) override {
    names.push_back(name);
    // Runs after the name is recorded, so a test that drops the chooser here still sees the pick
    // in names.
    if (onPick) onPick();
  }
};

// The chooser's view in a window, as the shelf's panel shows it, with the
// real bundle's interface files and images.
class Chooser : public RealBundleWorld {
 protected:
  // The window gets a plain root controller and is made key and visible before any test body runs,
  // so open() has a view to add the chooser's view to.
  Chooser() {
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
  }

  // Builds a new chooser on each call and replaces the pointer in chooser. picks is shared, so
  // names recorded through an earlier chooser in the same test stay in it.
  void open() {
    chooser = std::make_shared<CountingChooser>();
    chooser->setDelegate(picks);
    window->rootViewController()->view()->addSubview(chooser->view());
    window->layoutIfNeeded();
  }
  // Produces one entry per row the table reports. A row for which no cell comes back is entered as
  // "<not shown>", so the list still has one entry per row.
  Titles rowTexts() const {
    Titles texts;
    auto& table = *chooser->catTableView();
    for (int row = 0; row < table.numberOfRows(); ++row) {
      auto cell = table.cellForRowAtIndexPath({0, row});
      texts.push_back(cell ? cell->textLabel()->text() : "<not shown>");
    }
    return texts;
  }
  // Calls the chooser's selection handler directly in section 0, with no touch involved. Rows past
  // the end are passed through unchanged.
  void select(int row) { chooser->didSelectRowAtIndexPath(*chooser->catTableView(), {0, row}); }
  // "新建分类", the name typed, then the alert's button.
  void addNamed(const std::string& name, int button = 1) {
    // Row 0 is the add row, which opens the alert instead of picking a category.
    select(0);
    auto alert = chooser->lastAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    alert->textFieldAtIndex(0)->setText(name);
    // Button 1 confirms the name; the cancelling test passes 0 instead.
    alert->dismissWithClickedButtonIndex(button, false);
    // Half a second of simulated time lets whatever the dismissal schedules run before the rows
    // are read.
    world.advance(0.5);
    window->layoutIfNeeded();
  }

  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
  std::shared_ptr<CountingChooser> chooser;
  std::shared_ptr<Picks> picks = std::make_shared<Picks>();
};

// On first use the three fixed rows come first and none of them can be edited. The checks on row
// 0's cell pin down the look the interface gives the add row.
TEST_F(Chooser, FirstUseOffersNewAllAndUncategorisedRows) {
  open();
  ASSERT_TRUE(chooser->catTableView());
  EXPECT_EQ(rowTexts(), (Titles{"新建分类", "全部", "未分类"}));
  auto& table = *chooser->catTableView();
  EXPECT_EQ(table.rectForRowAtIndexPath({0, 2}).height(), 35);
  auto addRow = table.cellForRowAtIndexPath({0, 0});
  EXPECT_EQ(addRow->reuseIdentifier(), "Cell");
  EXPECT_EQ(addRow->style(), ui::TableViewCellStyle::value1);
  EXPECT_FALSE(addRow->imageView()->image().isEmpty()) << "addcat.png";
  const auto& label = *addRow->textLabel();
  EXPECT_EQ(label.lineBreakMode(), ui::LineBreakMode::middleTruncation);
  EXPECT_TRUE(label.adjustsFontSizeToFitWidth());
  EXPECT_EQ(label.font().pointSize(), 12);
  EXPECT_EQ(label.numberOfLines(), 0);
  EXPECT_EQ(addRow->selectionStyle(), ui::TableViewCellSelectionStyle::gray);
  // Because the fixed rows refuse editing, a delete can never be offered on them.
  for (int row : {0, 1, 2}) EXPECT_FALSE(chooser->canEditRowAtIndexPath(table, {0, row})) << row;
}

// The cases build on each other, so rowsAfter is cumulative. A repeated or empty name leaves the
// list as it was, and names that only look odd, such as a leading space or the same text as a
// fixed row, are kept. A name with a slash, a parent step or 300 characters is refused with the
// tip.
TEST_F(Chooser, NamesTypedInTheAlertAddRowsOrTipsAndTheTableReloads) {
  open();
  struct Case {
    std::string name;
    std::string tip;  // empty: none yet (the refused names come last, as the last tip stays)
    Titles rowsAfter;
  };
  const std::string longName(300, 'x');
  const Case cases[] = {
      {"武侠", "", {"武侠"}},
      {"武侠", "", {"武侠"}},
      {"", "", {"武侠"}},
      {" a", "", {"武侠", " a"}},
      {"全部", "", {"武侠", " a", "全部"}},
      {"a/b", BookCatViewController::kRefusedNameTip, {"武侠", " a", "全部"}},
      {"../x", BookCatViewController::kRefusedNameTip, {"武侠", " a", "全部"}},
      {longName, BookCatViewController::kRefusedNameTip, {"武侠", " a", "全部"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 10));
    const int madeBefore = chooser->cellsMade;
    addNamed(c.name);
    EXPECT_GT(chooser->cellsMade, madeBefore) << "the table reloads, also when nothing was added";
    // The fixed rows stay ahead of the added ones in every case.
    Titles expected{"新建分类", "全部", "未分类"};
    expected.insert(expected.end(), c.rowsAfter.begin(), c.rowsAfter.end());
    EXPECT_EQ(rowTexts(), expected);
    // The list on disk must match the rows after the fixed ones; a missing file is read as empty.
    EXPECT_EQ(shelf::readAllCategories().value_or(Titles{}), c.rowsAfter);
    EXPECT_EQ(chooser->lastTip(), c.tip);
  }
  // Adding a category leaves it with an empty title list rather than none.
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), Titles{});
  EXPECT_TRUE(picks->names.empty()) << "adding tells the shelf nothing";
  EXPECT_FALSE(fs::exists(world.home() / "Documents" / "cat_a"));
}

// Button 0 cancels: the table does not reload, so cellsMade is unchanged, and no categories file
// is created.
TEST_F(Chooser, CancellingTheAlertChangesAndReloadsNothing) {
  open();
  const int madeBefore = chooser->cellsMade;
  addNamed("武侠", 0);
  EXPECT_EQ(chooser->cellsMade, madeBefore);
  EXPECT_EQ(rowTexts().size(), 3u);
  EXPECT_FALSE(fs::exists(shelf::allCategoriesFile()));
}

// The next write is made to fail once before its rename, first for an add and then for a delete.
// Each time, the rows must still match what the earlier successful write put on disk.
TEST_F(Chooser, AFailedWriteShowsATipAndTheRowsStayAsOnDisk) {
  open();
  addNamed("武侠");
  foundation::testing::failNextAtomicWriteBeforeRename();
  addNamed("言情");
  EXPECT_EQ(chooser->lastTip(), BookCatViewController::kWriteFailedTip);
  EXPECT_EQ(rowTexts(), (Titles{"新建分类", "全部", "未分类", "武侠"}));

  foundation::testing::failNextAtomicWriteBeforeRename();
  // Row 3 is the first added category. Its delete hits the failing write, so both its row and its
  // title file remain.
  chooser->commitEditingStyle(*chooser->catTableView(), ui::TableViewCellEditingStyle::deleteRow, {0, 3});
  EXPECT_EQ(rowTexts(), (Titles{"新建分类", "全部", "未分类", "武侠"}));
  EXPECT_TRUE(shelf::readCategoryTitles("武侠"));
}

// With two categories on disk the rows are add, all, uncategorised, then the two in file order.
// Row 0 opens the alert, and rows 5 and 99 lie past the last row, so four of the seven selections
// reach the delegate.
TEST_F(Chooser, PickingARowTellsTheDelegateItsCategory) {
  ASSERT_TRUE(shelf::writeAllCategories({"武侠", "言情"}));
  open();
  for (int row : {1, 2, 4, 0, 3, 5, 99}) select(row);
  EXPECT_EQ(picks->names, (Titles{"全部", "未分类", "言情", "武侠"})) << "row 0 adds, rows past the end do nothing";
}

// Row 3 holds the first saved category. Deleting it removes both its entry in the list and its
// title file. The deletes on fixed row 1 and on row 42 change nothing, and the stored current
// category still names the deleted one.
TEST_F(Chooser, DeletingACategoryRemovesItsRowAndFileButNotTheShelfsChoice) {
  ASSERT_TRUE(shelf::writeAllCategories({"武侠", "言情"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"甲"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("言情", {"乙"}));
  foundation::UserDefaults::standard().set(shelf::kCurrentCategoryKey, foundation::Value("武侠"));
  open();
  auto& table = *chooser->catTableView();
  EXPECT_TRUE(chooser->canEditRowAtIndexPath(table, {0, 3}));
  chooser->commitEditingStyle(table, ui::TableViewCellEditingStyle::deleteRow, {0, 3});
  chooser->commitEditingStyle(table, ui::TableViewCellEditingStyle::deleteRow, {0, 1});  // a fixed row
  chooser->commitEditingStyle(table, ui::TableViewCellEditingStyle::deleteRow, {0, 42});
  // Lays out again so the rows read back reflect the deletes.
  window->layoutIfNeeded();
  EXPECT_EQ(rowTexts(), (Titles{"新建分类", "全部", "未分类", "言情"}));
  EXPECT_EQ(shelf::readAllCategories(), Titles{"言情"});
  EXPECT_FALSE(shelf::readCategoryTitles("武侠"));
  EXPECT_EQ(shelf::readCategoryTitles("言情"), Titles{"乙"});
  EXPECT_EQ(foundation::UserDefaults::standard().getString(shelf::kCurrentCategoryKey), "武侠");
}

// Reloading three times makes cells come back from reuse, so a cell that showed the add image must
// lose it when it shows another row.
TEST_F(Chooser, NoRowButTheFirstShowsTheAddImageEvenInAReusedCell) {
  ASSERT_TRUE(shelf::writeAllCategories({"武侠"}));
  open();
  for (int reload = 0; reload < 3; ++reload) {
    chooser->catTableView()->reloadData();
    window->layoutIfNeeded();
    for (int row = 0; row < 4; ++row) {
      auto cell = chooser->catTableView()->cellForRowAtIndexPath({0, row});
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->imageView()->image().isEmpty(), row != 0) << "row " << row << " reload " << reload;
    }
  }
}

// Inside the pick callback the delegate drops the test's only strong reference to the chooser,
// whose view has already left the window. The call must still finish, and afterwards the chooser
// must be gone.
TEST_F(Chooser, ADelegateThatLetsGoOfTheChooserWhileToldIsSafeAndAGoneOneIsNotTold) {
  ASSERT_TRUE(shelf::writeAllCategories({"武侠"}));
  open();
  std::weak_ptr<CountingChooser> weak = chooser;
  chooser->view()->removeFromSuperview();
  picks->onPick = [&] { chooser.reset(); };
  // Each lock() yields a temporary strong pointer that lives until the end of this statement. That
  // keeps the chooser alive through the call even after the callback resets chooser.
  weak.lock()->didSelectRowAtIndexPath(*weak.lock()->catTableView(), {0, 3});
  EXPECT_EQ(picks->names, Titles{"武侠"});
  EXPECT_TRUE(weak.expired());

  open();
  // Drops the test's pointer to the delegate. The next select on a fixed row must then tell no one
  // and leave all four rows in place.
  picks.reset();
  select(1);  // nobody to tell
  EXPECT_EQ(rowTexts().size(), 4u);
}

}  // namespace
}  // namespace shelftest
