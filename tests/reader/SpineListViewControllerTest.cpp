/*
 * Tests SpineListViewController presented over a navigation controller in a window the size of the
 * device's screen. A recording delegate sees each choice, bookmarks are seeded under the book's
 * key in the standard store, and touches tap rows and buttons and swipe rows to delete them. The
 * tests cover the opening scroll and row styling, switching between chapters and bookmarks, how
 * bookmark records are read and brought into range, the reload flag, deletes that keep unlisted
 * entries, and the list's lifetime.
 */
#include <gtest/gtest.h>

#include <functional>

#include "components/GradientButton.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "reader/ReadStyle.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/SpineListViewController.h"
#include "reader/UserProfile.h"
#include "tests/support/TestEnvironment.h"

using foundation::UserDefaults;
using graphics::Point;
using graphics::Rect;

namespace {

// What the list told its delegate, with the state at that moment.
struct Choices : SpineListViewControllerDelegate {
  // Each call is recorded as spine N or bookmark N. onCall runs right afterwards, so a test can
  // capture state at that moment, such as whether the list is still presented.
  std::vector<std::string> calls;
  std::function<void()> onCall;
  void didFinishChooseSpine(int32_t row) override {
    calls.push_back(foundation::format("spine %d", row));
    if (onCall) onCall();
  }
  void didFinishChooseBookMark(int32_t row) override {
    calls.push_back(foundation::format("bookmark %d", row));
    if (onCall) onCall();
  }
};

// A delegate that answers chapters only, as the reader does.
struct ChaptersOnly : SpineListViewControllerDelegate {
  // Only didFinishChooseSpine is answered. With this delegate, a bookmark choice still closes the
  // list and makes no chapter call.
  int chapters = 0;
  void didFinishChooseSpine(int32_t) override { ++chapters; }
};

// The titles count from one, so row r shows 第(r+1)章.
std::vector<std::string> titles(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(foundation::format("第%d章", i + 1));
  return out;
}

// The list presented over a screen in a navigation controller, as a reader
// presents it, in a window of the device's size.
class ListBench {
 public:
  ListBench(testsupport::TestWorld& world, int chapters, int32_t current,
            std::weak_ptr<SpineListViewControllerDelegate> delegate)
      : world_(world) {
    ui::Application::reset();
    UserProfile::resetForLaunch();
    registerReaderInterfaceClasses();
    ui::installInterfaceLoader();
    const auto device = foundation::Device::current();
    // The window takes the screen size of the device the ScopedDevice sets, so the number of
    // visible rows, and with it the furthest scroll, differs per device.
    window = std::make_shared<ui::Window>(Rect(0, 0, device.screenWidth, device.screenHeight));
    window->makeKeyAndVisible();
    nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(nav);
    // Set before the list is made; a later test checks that the title label shows this tag.
    UserProfile::setBookTag("青石渡");
    list = std::make_shared<SpineListViewController>();
    list->set_spineTitle(titles(chapters));
    list->setBookName("青石渡");
    // The current index is set before presenting so the list can scroll to that chapter as it
    // appears.
    list->setCurrentSpineIndex(current);
    list->setDelegate(std::move(delegate));
    // Presented without animation and then settled, so every test starts with the list fully
    // shown.
    nav->presentViewController(list, false);
    settle();
    fingers = std::make_unique<ui::TouchInjector>(*window);
  }
  ~ListBench() {
    ui::Application::reset();
    UserProfile::resetForLaunch();
  }

  void settle() {
    world_.advance(1);
    window->displayIfNeeded();
  }
  ui::TableView& table() { return *list->myTableView(); }
  Point centreOf(const ui::View& view) const { return view.convertPointToView(view.bounds().center(), nullptr); }
  void tap(const ui::View& view) {
    fingers->tap(centreOf(view));
    settle();
  }
  Point rowPoint(int row) {
    // The rect is in table content coordinates; it is converted to window coordinates for the
    // injector.
    const Rect r = table().rectForRowAtIndexPath({0, row});
    return table().convertPointToView({r.midX(), r.midY()}, nullptr);
  }
  void tapRow(int row) {
    // Scrolled to the top first so that the row's cell exists and lies inside the window.
    table().scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::top, false);
    window->layoutIfNeeded();
    fingers->tap(rowPoint(row));
    settle();
  }
  void swipeRow(int row) {
    const Point p = rowPoint(row);
    // A 160-point right-to-left drag over 0.15 seconds, starting 100 points right of the row's
    // centre, is the swipe that brings up the delete button.
    fingers->drag({p.x + 100, p.y}, {p.x - 60, p.y}, 0.15);
    settle();
  }
  std::string rowText(int row) {
    window->layoutIfNeeded();
    // A row with no cell reads as (no cell), so a wrong row count shows in the failure text
    // instead of dereferencing null.
    auto cell = table().cellForRowAtIndexPath({0, row});
    return cell ? cell->textLabel()->text() : "(no cell)";
  }
  bool presented() const { return nav->presentedViewController() == list.get(); }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<SpineListViewController> list;
  std::unique_ptr<ui::TouchInjector> fingers;

 private:
  testsupport::TestWorld& world_;
};

// Writes the array as given, so entries that are not text can be seeded alongside bookmark
// strings.
void storeBookmarks(const foundation::Array& marks) {
  UserDefaults::standard().set("bookmarks_青石渡", marks);
}

// The bookmarks as the store holds them, or as its file holds them.
std::vector<std::string> storedBookmarks(const UserDefaults& store = UserDefaults::standard()) {
  std::vector<std::string> out;
  // A missing key reads as an empty list. Entries that are not text read as (not text), so their
  // place in the array can still be checked.
  for (const auto& v : store.getArray("bookmarks_青石渡").value_or(foundation::Array{})) {
    out.push_back(v.asString() ? *v.asString() : "(not text)");
  }
  return out;
}

class SpineListTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
  std::shared_ptr<Choices> choices = std::make_shared<Choices>();
};

}  // namespace

TEST_F(SpineListTest, OpensOnTheChaptersWithTheCurrentOneAtTheTopInBrown) {
  struct Case {
    const char* device;
    int chapters;
    int32_t current;
    double offset;  // the table's content offset: the current row's top, as far as the table scrolls
  };
  // Rows are 44 points high, so row 5 gives 5 * 44 = 220. Near the end the table stops at its
  // furthest offset: row 39 of 40 on a phone gives 40 * 44 - 384 = 1376, where 384 is the table's
  // visible height. Three rows never scroll, and neither does an index past the last row.
  const Case cases[] = {
      {"phone", 40, 5, 5 * 44},    {"phone", 40, 0, 0},         {"phone", 40, 39, 40 * 44 - 384},
      {"phone568", 40, 36, 40 * 44 - 472}, {"tablet", 40, 10, 10 * 44}, {"tablet", 40, 30, 40 * 44 - 904},
      {"phone", 3, 2, 0},          {"phone", 40, 77, 0},  // a chapter the list does not have: no scroll
  };
  for (const Case& c : cases) {
    testsupport::TestWorld w;
    testsupport::ScopedDevice d(c.device);
    ListBench bench(w, c.chapters, c.current, choices);
    auto& list = *bench.list;
    EXPECT_EQ(list.segIndex(), SpineListViewController::chapters);
    EXPECT_EQ(bench.table().numberOfRows(), c.chapters);
    EXPECT_EQ(bench.table().contentOffset().y, c.offset) << c.device << " " << c.current;
    // There is no cell to check for a chapter the list does not have.
    if (c.current >= c.chapters) continue;
    auto cell = bench.table().cellForRowAtIndexPath({0, c.current});
    ASSERT_TRUE(cell) << c.device << " " << c.current;
    EXPECT_EQ(cell->textLabel()->text(), foundation::format("第%d章", c.current + 1));
    // Only the current row is brown, rgb 0.6, 0.4, 0.2; every other visible row is dark grey.
    EXPECT_EQ(cell->textLabel()->textColor(), graphics::Color::rgb(0.6, 0.4, 0.2)) << "brown";
    const ui::Label& title = *cell->textLabel();
    EXPECT_EQ(title.font(), graphics::Font::named("FZLanTingHeiS-R-GB", 15));
    EXPECT_EQ(title.lineBreakMode(), ui::LineBreakMode::middleTruncation);
    EXPECT_TRUE(title.adjustsFontSizeToFitWidth());
    EXPECT_EQ(title.numberOfLines(), 0);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::none);
    for (auto path : bench.table().indexPathsForVisibleRows()) {
      if (path.row == c.current) continue;
      EXPECT_EQ(bench.table().cellForRowAtIndexPath(path)->textLabel()->textColor(), graphics::Color::darkGray());
    }
  }
}

TEST_F(SpineListTest, TheScreenIsSetUpFromItsFileTheStyleAndTheBookTag) {
  // Style 7 is stored first, so the background must be the bg_08.png pattern.
  UserDefaults::standard().set("userReadStyle", 7);
  ListBench bench(world, 10, 0, choices);
  auto& list = *bench.list;
  // The title is the book last opened in the reader, as the store has it.
  EXPECT_EQ(list.bookTitleLabel()->text(), UserProfile::bookTag());
  EXPECT_EQ(list.bookTitleLabel()->text(), "青石渡");
  EXPECT_EQ(list.bookTitleLabel()->font().name(), "FZKai-Z03S");
  EXPECT_EQ(list.view()->backgroundColor(), graphics::Fill::pattern(graphics::Image::named("bg_08.png")));
  EXPECT_TRUE(bench.table().separatorColor().isPattern());

  // The three buttons share one look: no gradient, a background image, 12-point dark grey titles,
  // and a stored action block sent on touch-up inside.
  const std::pair<GradientButton*, const char*> buttons[] = {
      {list.chapterButton().get(), "目录"}, {list.bookmarkButton().get(), "书签"}, {list.closeButton().get(), "关闭"}};
  for (auto [button, title] : buttons) {
    ASSERT_TRUE(button) << title;
    EXPECT_EQ(button->currentTitle(), title);
    EXPECT_EQ(button->gradientOpacity(), 0);
    EXPECT_FALSE(button->backgroundImage(ui::ControlStates::normal).isEmpty()) << title;
    EXPECT_EQ(button->titleLabel()->font().pointSize(), 12);
    EXPECT_EQ(button->titleColor(ui::ControlStates::normal), graphics::Color::darkGray());
    // The button's own stored action, on touch-up inside only.
    EXPECT_TRUE(button->hasActionBlock()) << title;
    EXPECT_EQ(button->actionsForTarget(button->weak_from_this(), ui::ControlEvent::touchUpInside),
              std::vector<std::string>{"callActionBlock:"});
  }
}

TEST_F(SpineListTest, BookmarkRowsShowTitleAndPageAndSkipEntriesThatDoNotReadBack) {
  // A record is title-page-pages-chapter-size, with the four numbers taken from the right, so
  // 上-下-4-9-2-19 keeps 上-下 as its title. The page is shown counting from one, so page 4 of 9 shows
  // 第5/9页. Non-text entries, records with too few fields and fields that are not numbers are
  // skipped, leaving 2 rows.
  storeBookmarks({"第一章 雨巷-0-12-0-17", 42, "乱码", "上-下-4-9-2-19", "缺-1-2-3", "尾页-11-12-3-x"});
  ListBench bench(world, 10, 0, choices);
  bench.tap(*bench.list->bookmarkButton());
  EXPECT_EQ(bench.list->segIndex(), SpineListViewController::bookmarks);
  EXPECT_EQ(bench.table().numberOfRows(), 2);
  EXPECT_EQ(bench.rowText(0), "第一章 雨巷(第1/12页)");
  EXPECT_EQ(bench.rowText(1), "上-下(第5/9页)");
  // Showing them changes nothing stored.
  EXPECT_EQ(storedBookmarks().size(), 6u);

  bench.tap(*bench.list->chapterButton());  // and back to the chapters
  EXPECT_EQ(bench.list->segIndex(), SpineListViewController::chapters);
  EXPECT_EQ(bench.rowText(0), "第1章");
}

TEST_F(SpineListTest, ChoosingAChapterStoresItAtItsFirstPageAndTellsTheDelegateBeforeClosing) {
  ListBench bench(world, 10, 0, choices);
  // The flag is lowered first, so the final check shows that a chapter choice does not raise it.
  UserProfile::setShouldReload(false);
  bool openWhenTold = false;
  // The delegate is told while the list is still presented; the list is dismissed only afterwards.
  choices->onCall = [&] { openWhenTold = bench.presented(); };
  bench.tapRow(5);
  EXPECT_EQ(choices->calls, std::vector<std::string>{"spine 5"});
  EXPECT_TRUE(openWhenTold) << "told before the list closes";
  EXPECT_FALSE(bench.presented());
  EXPECT_EQ(UserDefaults::standard().getInteger("currentSpine_青石渡"), 5);
  // The page is stored as 0, whatever page the reader was on.
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 0);
  EXPECT_FALSE(UserProfile::shouldReload()) << "a chapter raises no reload flag";
}

TEST_F(SpineListTest, ChoosingABookmarkStoresItsPlaceAndSizeAndRaisesTheReloadFlag) {
  // Chapter 2, page 4 of 20, size 21: all three go to the store, along with a per-book reload
  // flag.
  storeBookmarks({"第三章-4-20-2-21"});
  ListBench bench(world, 10, 0, choices);
  bool openWhenTold = false;
  choices->onCall = [&] { openWhenTold = bench.presented(); };
  bench.tap(*bench.list->bookmarkButton());
  bench.tapRow(0);
  EXPECT_EQ(choices->calls, std::vector<std::string>{"bookmark 0"});
  EXPECT_TRUE(openWhenTold);
  EXPECT_FALSE(bench.presented());
  EXPECT_TRUE(UserProfile::shouldReload());
  EXPECT_EQ(UserDefaults::standard().getInteger("currentSpine_青石渡"), 2);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 4);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_青石渡"), 21);
  EXPECT_EQ(UserDefaults::standard().getBool("shouldReload_青石渡"), true);
}

// With a ten-chapter list, a chapter at or past 10 becomes 9 at page 0; otherwise the page is
// kept. The size is held within 13 to 37, so 5 and 0 become 13 and 99 becomes 37.
TEST_F(SpineListTest, AChosenBookmarksNumbersAreBroughtIntoRangeFirst) {
  struct Case {
    const char* record;
    int64_t chapter, page, size;
  };
  const Case cases[] = {
      {"甲-4-20-2-21", 2, 4, 21},     // in range: as recorded
      {"甲-0-20-2-17", 2, 0, 17},     // the first page
      {"甲-4-20-99-21", 9, 0, 21},    // past the book's last chapter: its first page
      {"甲-4-20-10-21", 9, 0, 21},    // the first chapter past the end
      {"甲-4-20-2-5", 2, 4, 13},      // text sizes the reader cannot show
      {"甲-4-20-2-99", 2, 4, 37},
      {"甲-4-20-2-0", 2, 4, 13},
  };
  for (const Case& c : cases) {
    testsupport::TestWorld w;
    storeBookmarks({c.record});
    ListBench bench(w, 10, 0, choices);
    bench.tap(*bench.list->bookmarkButton());
    ASSERT_EQ(bench.table().numberOfRows(), 1) << c.record;
    bench.tapRow(0);
    EXPECT_EQ(UserDefaults::standard().getInteger("currentSpine_青石渡"), c.chapter) << c.record;
    EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), c.page) << c.record;
    EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_青石渡"), c.size) << c.record;
  }
}

// Covers two delegates: one with no bookmark answer, which still lets the list close, and one
// freed before the tap, after which the list still stores the chapter and closes.
TEST_F(SpineListTest, ADelegateWithoutTheBookmarkAnswerOrOneThatIsGone) {
  storeBookmarks({"第三章-4-20-2-21"});
  {
    auto reader = std::make_shared<ChaptersOnly>();
    ListBench bench(world, 10, 0, reader);
    bench.tap(*bench.list->bookmarkButton());
    bench.tapRow(0);
    EXPECT_EQ(reader->chapters, 0);
    EXPECT_FALSE(bench.presented());
  }
  {
    auto gone = std::make_shared<Choices>();
    ListBench bench(world, 10, 0, gone);
    // Freed after presenting; the list only ever had a weak reference to it.
    gone.reset();
    bench.tapRow(3);
    EXPECT_FALSE(bench.presented()) << "the list still stores and closes";
    EXPECT_EQ(UserDefaults::standard().getInteger("currentSpine_青石渡"), 3);
  }
}

// A stored place of 4, 7 and 19 plus a raised flag. Close must lower the flag, leave the place as
// it was and call no delegate.
TEST_F(SpineListTest, CloseLowersTheReloadFlagAndChangesNoPosition) {
  UserDefaults::standard().set("currentSpine_青石渡", 4);
  UserDefaults::standard().set("currentPage_青石渡", 7);
  UserDefaults::standard().set("currentTextSize_青石渡", 19);
  ListBench bench(world, 10, 4, choices);
  UserProfile::setShouldReload(true);
  bench.tap(*bench.list->closeButton());
  EXPECT_FALSE(UserProfile::shouldReload());
  EXPECT_FALSE(bench.presented());
  EXPECT_TRUE(choices->calls.empty());
  EXPECT_EQ(UserDefaults::standard().getInteger("currentSpine_青石渡"), 4);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 7);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_青石渡"), 19);
}

TEST_F(SpineListTest, ASwipeDeletesTheBookmarkItShowsAndNoOther) {
  // Entries that are not listed sit before, between and after the listed ones.
  storeBookmarks({7, "甲-0-10-0-17", "坏", "乙-1-10-0-17", "丙-2-10-0-17", foundation::Array{}});
  ListBench bench(world, 10, 0, choices);
  bench.tap(*bench.list->bookmarkButton());
  ASSERT_EQ(bench.table().numberOfRows(), 3);
  bench.swipeRow(1);  // 乙, listed after the unreadable "坏"
  ASSERT_TRUE(bench.table().indexPathForDeleteConfirmation());
  EXPECT_EQ(bench.table().indexPathForDeleteConfirmation()->row, 1);
  bench.tap(*bench.table().deleteConfirmationButton());
  // Entries that are not text read as (not text); they and 坏 stay where they were.
  EXPECT_EQ(storedBookmarks(), (std::vector<std::string>{"(not text)", "甲-0-10-0-17", "坏", "丙-2-10-0-17", "(not text)"}));
  // Written out at once: a crash after the delete does not bring the bookmark back.
  EXPECT_EQ(storedBookmarks(UserDefaults(UserDefaults::standard().file())), storedBookmarks());
  EXPECT_EQ(bench.table().numberOfRows(), 2);
  // Row 1 is now 丙, whose page 2 shows as 第3/10页.
  EXPECT_EQ(bench.rowText(1), "丙(第3/10页)");
  EXPECT_TRUE(bench.presented()) << "a delete chooses nothing";
  EXPECT_TRUE(choices->calls.empty());

  // Emptying the list stores an empty array, the unlisted entries kept.
  bench.swipeRow(0);
  bench.tap(*bench.table().deleteConfirmationButton());
  bench.swipeRow(0);
  bench.tap(*bench.table().deleteConfirmationButton());
  EXPECT_EQ(bench.table().numberOfRows(), 0);
  EXPECT_EQ(storedBookmarks(), (std::vector<std::string>{"(not text)", "坏", "(not text)"}));
}

TEST_F(SpineListTest, DeletingTheOnlyBookmarkStoresAnEmptyArray) {
  storeBookmarks({"甲-0-10-0-17"});
  ListBench bench(world, 10, 0, choices);
  bench.tap(*bench.list->bookmarkButton());
  bench.swipeRow(0);
  bench.tap(*bench.table().deleteConfirmationButton());
  // The key must hold an empty array, not be removed.
  auto stored = UserDefaults::standard().getArray("bookmarks_青石渡");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->empty());
}

TEST_F(SpineListTest, OnlyTheBookmarkListOffersDelete) {
  storeBookmarks({"甲-0-10-0-17", "乙-1-10-0-17"});
  ListBench bench(world, 10, 0, choices);
  // Row 2 of the chapter list; a swipe there brings up no delete button.
  bench.swipeRow(2);  // the chapters
  EXPECT_FALSE(bench.table().indexPathForDeleteConfirmation());
  // A delete that reaches the list while it shows its chapters changes nothing.
  bench.list->commitEditingStyle(bench.table(), ui::TableViewCellEditingStyle::deleteRow, {0, 0});
  EXPECT_EQ(storedBookmarks().size(), 2u);

  // Switching lists puts a delete button away.
  bench.tap(*bench.list->bookmarkButton());
  bench.swipeRow(0);
  ASSERT_TRUE(bench.table().indexPathForDeleteConfirmation());
  // Switching to the chapters while a delete button shows must clear it without deleting anything.
  bench.tap(*bench.list->chapterButton());
  EXPECT_FALSE(bench.table().indexPathForDeleteConfirmation());
  EXPECT_EQ(storedBookmarks().size(), 2u);
}

TEST_F(SpineListTest, ItsButtonsDoNotKeepTheListAlive) {
  std::weak_ptr<SpineListViewController> weak;
  {
    ListBench bench(world, 10, 0, choices);
    weak = bench.list;
    // After close and the end of the bench, nothing else should own the list.
    bench.tap(*bench.list->closeButton());
  }
  EXPECT_TRUE(weak.expired());
}

TEST_F(SpineListTest, TheCurrentChapterComesToTheTopAtOnceNotAnimated) {
  ListBench bench(world, 40, 12, choices);
  // The offset is reset to 0 by hand. viewWillAppear(false) must then bring row 12 to the top at
  // once, 12 * 44 = 528, with no time advanced.
  bench.table().setContentOffset({0, 0});
  bench.list->viewWillAppear(false);
  EXPECT_EQ(bench.table().contentOffset().y, 12 * 44) << "on appearing";
  // The actions are sent directly, with no touches and no clock advance, so any scroll must happen
  // immediately.
  bench.list->bookmarkButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  bench.list->chapterButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  EXPECT_EQ(bench.table().contentOffset().y, 12 * 44) << "after the chapters button";
}

TEST_F(SpineListTest, ADeleteOfARowTheListDoesNotHaveChangesNothing) {
  storeBookmarks({"甲-0-10-0-17", "乙-1-10-0-17"});
  ListBench bench(world, 10, 0, choices);
  bench.tap(*bench.list->bookmarkButton());
  // Rows -1, 2 (one past the last of two rows) and 100 are outside the list. A non-delete style on
  // row 0 must be ignored as well.
  for (int row : {-1, 2, 100}) {
    bench.list->commitEditingStyle(bench.table(), ui::TableViewCellEditingStyle::deleteRow, {0, row});
  }
  bench.list->commitEditingStyle(bench.table(), ui::TableViewCellEditingStyle::none, {0, 0});
  EXPECT_EQ(storedBookmarks(), (std::vector<std::string>{"甲-0-10-0-17", "乙-1-10-0-17"}));
}

TEST_F(SpineListTest, UnloadingTheViewLetsGoOfItsViewsAndTheTitle) {
  ListBench bench(world, 10, 0, choices);
  bench.tap(*bench.list->closeButton());
  // Unloading after dismissal must clear every outlet and the book name.
  bench.list->unloadView();
  EXPECT_FALSE(bench.list->myTableView());
  EXPECT_FALSE(bench.list->bookTitleLabel());
  EXPECT_FALSE(bench.list->chapterButton());
  EXPECT_FALSE(bench.list->bookmarkButton());
  EXPECT_FALSE(bench.list->closeButton());
  EXPECT_EQ(bench.list->bookName(), "");
}
