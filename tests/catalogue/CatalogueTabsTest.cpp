// The topics, tags and search tabs: what they show and what they push.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/CatalogueScreen.h"
#include "catalogue/CityBookListViewController.h"
#include "catalogue/HotKeywords.h"
#include "catalogue/SearchViewController.h"
#include "catalogue/TagCell.h"
#include "catalogue/TagViewController.h"
#include "catalogue/ZhuantiViewController.h"
#include "components/GradientButton.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerProjection.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchInjector.h"
#include "tests/catalogue/CatalogueScreenFixture.h"

using namespace cataloguetest;

namespace {

// Adds helpers to CatalogueScreens for finding pushed lists and for serving topics, tags and
// keyword files.
class CatalogueTabs : public CatalogueScreens {
 protected:
  // The list a screen pushed onto its tab's stack, or null.
  std::shared_ptr<CityBookListViewController> pushedList(int tab) {
    auto* top = topOf(tab);
    // topOf can be null. The cast gives null when the top screen is not a book list, for example
    // the tab's own screen.
    return top ? std::dynamic_pointer_cast<CityBookListViewController>(top->shared_from_this()) : nullptr;
  }
  std::string base() const { return server.baseURL(); }
  void serveTopics() {
    // The third id contains a space, to check how ids are escaped in the pushed address.
    server.serve("/tovrelle/xml/allzt.xml",
                 "<zt><item id=\"1\" name=\"江湖\"/><item id=\"2\" name=\"都市\"/><item id=\"a b\" name=\"山水\"/></zt>");
  }
  void serveTags(const std::vector<std::string>& names) {
    std::string items;
    // The tag url is never used for a push; the pushed address is built from the escaped tag name.
    for (const auto& name : names) items += tagItem(name, "http://unused.example/");
    server.serve("/tovrelle/xml/alltag.xml", "<tag>" + items + "</tag>");
  }
  // Writes the keyword file straight to hotKeywordsPath, creating its folder first, as if a book
  // list load had cached it.
  static void keepKeywords(const std::vector<std::string>& words) {
    foundation::Array array;
    for (const auto& word : words) array.emplace_back(word);
    foundation::makeFolders(catalogue::hotKeywordsPath().parent_path());
    foundation::writePropertyListFile(catalogue::hotKeywordsPath(), foundation::Value(std::move(array)));
  }
};

}  // namespace

// --- Topics ---

TEST_F(CatalogueTabs, TopicsAreRowsThatPushTheirBookLists) {
  serveTopics();
  auto screen = std::make_shared<ZhuantiViewController>();
  showInTabs(screen, 2);
  EXPECT_EQ(screen->title(), "推荐");
  // barTitles joins each button's title with its width, so "刷新 50" is a 50-point refresh button.
  EXPECT_EQ(barTitles(*screen), std::make_pair(std::string("刷新 50"), std::string("搜索 50")));
  ASSERT_EQ(screen->tableView()->numberOfRows(), 3);
  auto first = screen->tableView()->cellForRowAtIndexPath({0, 0});
  auto second = screen->tableView()->cellForRowAtIndexPath({0, 1});
  EXPECT_EQ(first->textLabel()->text(), "· 江湖");
  EXPECT_EQ(first->textLabel()->font().name(), "FZLanTingHeiS-R-GB");
  EXPECT_EQ(first->accessoryType(), ui::TableViewCellAccessoryType::disclosureIndicator);
  EXPECT_EQ(first->selectionStyle(), ui::TableViewCellSelectionStyle::gray);
  // Row 0 has no background view and row 1 has one.
  EXPECT_FALSE(first->backgroundView());
  EXPECT_TRUE(second->backgroundView());

  // The tap point is in cell coordinates, converted to window coordinates for the injector.
  ui::TouchInjector(*window).tap(first->convertPointToView({100, 22}, nullptr));
  settle();
  auto list = pushedList(2);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "江湖");
  EXPECT_EQ(list->index(), 1);
  // The pushed address is built from the topic id: id 1 gives "xml/zt1.xml".
  EXPECT_EQ(list->urlString(), base() + "xml/zt1.xml");
  EXPECT_EQ(barTitles(*list), std::make_pair(std::string(), std::string("搜索 60")));

  // An id from the document stays inside its path segment.
  navigations[2]->popViewController(false);
  screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 2});
  settle();
  ASSERT_TRUE(pushedList(2));
  // The id "a b" is escaped inside its segment as "zta%20b.xml".
  EXPECT_EQ(pushedList(2)->urlString(), base() + "xml/zta%20b.xml");
}

TEST_F(CatalogueTabs, TopicRowsAreOneHeightOnEachDeviceLoadedOrNot) {
  for (const auto& [preset, height] : std::vector<std::pair<std::string, double>>{{"phone", 44}, {"tablet", 60}}) {
    testsupport::ScopedDevice shown(preset);
    // The document is held back so the row height is asked before any topic has loaded; showInTabs
    // gets false because settling would wait on it.
    server.holdBack("/tovrelle/xml/allzt.xml");
    auto screen = std::make_shared<ZhuantiViewController>();
    showInTabs(screen, 2, false);
    EXPECT_EQ(*screen->heightForRowAtIndexPath(*screen->tableView(), {0, 0}), height) << preset;
    serveTopics();
    server.release("/tovrelle/xml/allzt.xml");
    // runUntil is used because the document now comes in on its own time after release.
    ASSERT_TRUE(world.runUntil([&] { return screen->xmlLoaded(); }));
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 1}).height(), height) << preset;
  }
}

TEST_F(CatalogueTabs, ATopicTappedWhileARefreshRunsPushesNothing) {
  serveTopics();
  auto screen = std::make_shared<ZhuantiViewController>();
  showInTabs(screen, 2);
  server.holdBack("/tovrelle/xml/allzt.xml");
  screen->refresh();
  // Rows are still on screen during the refresh, but selecting one must push nothing.
  screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 0});
  EXPECT_EQ(topOf(2), screen.get());
  // Released so the teardown's settle is not left waiting on a held document.
  server.release("/tovrelle/xml/allzt.xml");
}

// --- Tags ---

TEST_F(CatalogueTabs, TagsFillAGridOfThreeOrFourColumns) {
  struct Case {
    std::string device;
    int tags;
    int rows;
    int columns;
    double width, height;
    std::string tagInRow1Column2;
  };
  // Phone: 7 tags in 3 columns make 3 rows; row 1, column 2 is tag 1×3+2 = 5. Tablet: 8 tags in 4
  // columns make 2 rows, and the same place holds tag 6.
  const std::vector<Case> cases = {{"phone", 7, 3, 3, 100, 50, "标签5"}, {"tablet", 8, 2, 4, 172, 90, "标签6"}};
  for (const auto& c : cases) {
    testsupport::ScopedDevice shown(c.device);
    std::vector<std::string> names;
    for (int i = 0; i < c.tags; ++i) names.push_back("标签" + std::to_string(i));
    serveTags(names);
    auto screen = std::make_shared<TagViewController>();
    showInTabs(screen, 3);
    EXPECT_EQ(screen->title(), "分类");
    EXPECT_EQ(barTitles(*screen), std::make_pair(std::string("刷新 50"), std::string("搜索 60")));
    auto& grid = *screen->tableView();
    EXPECT_EQ(grid.frame(), screen->view()->bounds()) << c.device << ": the grid fills the screen";
    EXPECT_EQ(grid.numberOfRows(), c.rows) << c.device;
    EXPECT_EQ(screen->columnCount(grid), c.columns);
    EXPECT_EQ(screen->columnWidth(grid, 0), c.width);
    EXPECT_EQ(screen->rowHeight(grid, 0), c.height);
    auto tile = std::dynamic_pointer_cast<TagCell>(grid.tileAtPlace(1, 2));
    ASSERT_TRUE(tile && tile->button()) << c.device;
    EXPECT_EQ(tile->button()->currentTitle(), c.tagInRow1Column2);
    EXPECT_TRUE(tile->button()->currentBackgroundImage().isStretchable());
    int lastRowTiles = 0;
    // tileAtPlace takes row, then column. Counting the last row's tiles gives 7−2×3 = 1 on the
    // phone and 8−1×4 = 4 on the tablet.
    for (int column = 0; column < c.columns; ++column) lastRowTiles += grid.tileAtPlace(c.rows - 1, column) != nullptr;
    EXPECT_EQ(lastRowTiles, c.tags - (c.rows - 1) * c.columns) << "no tile past the last tag";
  }
}

TEST_F(CatalogueTabs, ATappedTagPushesTheListOfItsNameEscaped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"言情", "tags.php?tag=%E8%A8%80%E6%83%85"},
      {"武 侠", "tags.php?tag=%E6%AD%A6%20%E4%BE%A0"},
      {"R&B", "tags.php?tag=R%26B"},
  };
  for (const auto& [name, address] : cases) {
    serveTags({name});
    auto screen = std::make_shared<TagViewController>();
    showInTabs(screen, 3);
    // Cleared before the tap so the check below shows the push set it.
    UserProfile::setShouldReload(false);
    auto tile = screen->tableView()->tileAtPlace(0, 0);
    ASSERT_TRUE(tile) << name;
    ui::TouchInjector(*window).tap(tile->convertPointToView({30, 20}, nullptr));
    settle();
    auto list = pushedList(3);
    ASSERT_TRUE(list) << name;
    EXPECT_EQ(list->title(), name);
    EXPECT_EQ(list->urlString(), base() + address);
    EXPECT_TRUE(UserProfile::shouldReload()) << "set before the push";
  }
}

TEST_F(CatalogueTabs, APlaceTheTagListDoesNotHoldPushesNothing) {
  serveTags({"甲", "乙"});
  auto screen = std::make_shared<TagViewController>();
  showInTabs(screen, 3);
  UserProfile::setShouldReload(false);
  // Column 2 of row 0 lies past the second tag, and row 5 is past every row.
  screen->didSelectTile(*screen->tableView(), 0, 2, {});
  screen->didSelectTile(*screen->tableView(), 5, 0, {});
  server.holdBack("/tovrelle/xml/alltag.xml");
  screen->refresh();
  screen->didSelectTile(*screen->tableView(), 0, 0, {});
  EXPECT_EQ(topOf(3), screen.get());
  // None of the three selections pushed anything or touched the reload flag.
  EXPECT_FALSE(UserProfile::shouldReload());
  server.release("/tovrelle/xml/alltag.xml");
}

// --- Every list screen ---

TEST_F(CatalogueTabs, TheRefreshButtonFetchesTheListAgain) {
  struct Case {
    std::string name;
    int tab;
    std::string document;
    std::function<std::shared_ptr<ui::ViewController>()> make;
    std::function<std::string(int)> documentOf;  // a document of n records
    std::function<int(ui::ViewController&)> records;
  };
  const auto items = [](const std::string& root, const std::string& item, int n) {
    std::string body;
    for (int i = 0; i < n; ++i) body += item;
    return "<" + root + ">" + body + "</" + root + ">";
  };
  // The same three steps run for each list tab: serve 3 records, refresh after the server has
  // switched to 2, and expect 2.
  const std::vector<Case> cases = {
      {"newest", catalogue::kNewestTab, "/tovrelle/xml/zuixin.xml",
       [] { return std::make_shared<CityBookListViewController>(); },
       [&](int n) { return items("book", bookItem(BookFields{}), n); },
       [](ui::ViewController& s) { return static_cast<int>(dynamic_cast<CityBookListViewController&>(s).allBooks().size()); }},
      {"topics", 2, "/tovrelle/xml/allzt.xml", [] { return std::make_shared<ZhuantiViewController>(); },
       [&](int n) { return items("zt", "<item id=\"1\" name=\"江湖\"/>", n); },
       [](ui::ViewController& s) { return static_cast<int>(dynamic_cast<ZhuantiViewController&>(s).allZts().size()); }},
      {"tags", 3, "/tovrelle/xml/alltag.xml", [] { return std::make_shared<TagViewController>(); },
       [&](int n) { return items("tag", tagItem("言情", "http://unused.example/"), n); },
       [](ui::ViewController& s) { return static_cast<int>(dynamic_cast<TagViewController&>(s).allTags().size()); }},
  };
  for (const auto& c : cases) {
    server.serve(c.document, c.documentOf(3));
    auto screen = c.make();
    showInTabs(screen, c.tab);
    ASSERT_EQ(c.records(*screen), 3) << c.name;
    server.serve(c.document, c.documentOf(2));
    // The left bar button is the refresh button, as the "刷新" titles elsewhere show.
    auto refresh = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().leftView());
    ASSERT_TRUE(refresh) << c.name;
    refresh->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
    settle();
    EXPECT_EQ(c.records(*screen), 2) << c.name << ": the list the server has now";
  }
}

// Topics and tags that cannot be loaded say so at once, and that "刷新"
// tries again; a typed search the server refuses as too long is such a
// failure too.
TEST_F(CatalogueTabs, AListThatCannotBeLoadedSaysSoAtOnce) {
  // A cut-off topics document sent with status 200 counts as a failure like a 500.
  server.serve("/tovrelle/xml/allzt.xml", "<zt><item id=\"1\"", 200);
  auto topics = std::make_shared<ZhuantiViewController>();
  showInTabs(topics, 2);
  ASSERT_TRUE(topics->HUD());
  EXPECT_EQ(topics->HUD()->labelText(), "列表加载失败,点刷新重试");
  // The HUD stays showing with the refresh wording, because these screens have a refresh button.
  EXPECT_TRUE(topics->HUD()->isShowing());

  server.serve("/tovrelle/xml/alltag.xml", "", 500);
  auto tags = std::make_shared<TagViewController>();
  showInTabs(tags, 3);
  ASSERT_TRUE(tags->HUD());
  EXPECT_EQ(tags->HUD()->labelText(), "列表加载失败,点刷新重试");
  EXPECT_TRUE(tags->HUD()->isShowing());

  auto search = std::make_shared<SearchViewController>();
  showInTabs(search, catalogue::kSearchTab);
  std::string text;
  while (text.size() < 100000) text += "言情";
  search->searchBar()->setText(text);
  // The over-long text is still searched and the list screen pushed; its load fails and shows the
  // plain failure tip, with no rows.
  search->searchBarSearchButtonClicked(*search->searchBar());
  settle();
  auto list = pushedList(catalogue::kSearchTab);
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->HUD());
  EXPECT_EQ(list->HUD()->labelText(), "列表加载失败");
  EXPECT_TRUE(list->HUD()->isShowing());
  EXPECT_EQ(list->tableView()->numberOfRows(), 0);
}

// --- Search ---

TEST_F(CatalogueTabs, ASearchPushesTheListOfTheTextAsTyped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc", "search.php?keyword=abc"},
      {"言情", "search.php?keyword=%E8%A8%80%E6%83%85"},
      {"  ", "search.php?keyword=%20%20"},
  };
  for (const auto& [text, address] : cases) {
    auto screen = std::make_shared<SearchViewController>();
    showInTabs(screen, catalogue::kSearchTab);
    // Tapping the text field makes the search bar first responder, as asserted next.
    ui::TouchInjector(*window).tap(screen->searchBar()->textField()->convertPointToView({40, 15}, nullptr));
    ASSERT_TRUE(screen->searchBar()->isFirstResponder());
    screen->searchBar()->textField()->insertText(text);
    // A typed newline runs the search.
    screen->searchBar()->textField()->insertText("\n");
    settle();
    auto list = pushedList(catalogue::kSearchTab);
    ASSERT_TRUE(list) << text;
    EXPECT_EQ(list->title(), "'" + text + "'搜索结果");
    EXPECT_EQ(list->urlString(), base() + address);
    EXPECT_EQ(barTitles(*list), std::make_pair(std::string(), std::string())) << "no search button on the search tab";
    EXPECT_FALSE(screen->searchBar()->isFirstResponder());
    // The keyboard is dismissed but the text stays.
    EXPECT_EQ(screen->searchBar()->text(), text) << "the text stays for the way back";
  }
  auto screen = std::make_shared<SearchViewController>();
  showInTabs(screen, catalogue::kSearchTab);
  // With an empty text the search button pushes nothing.
  screen->searchBarSearchButtonClicked(*screen->searchBar());
  settle();
  EXPECT_EQ(topOf(catalogue::kSearchTab), screen.get()) << "an empty text searches nothing";
}

TEST_F(CatalogueTabs, EditingShowsTheScopeBarAndTheGreyCancelButton) {
  auto screen = std::make_shared<SearchViewController>();
  showInTabs(screen, catalogue::kSearchTab);
  auto& bar = *screen->searchBar();
  ASSERT_TRUE(bar.becomeFirstResponder());
  settle();
  EXPECT_TRUE(bar.showsScopeBar());
  // The bar grows from 44 to 88 points while the scope bar shows.
  EXPECT_EQ(bar.frame().height(), 88);
  EXPECT_TRUE(bar.showsCancelButton());
  EXPECT_EQ(bar.cancelButton()->currentTitle(), "取消");
  EXPECT_EQ(bar.cancelButton()->currentTitleColor(), graphics::Color::grey(0.5));
  bar.textField()->insertText("狐");
  // Cancel ends editing and hides the scope bar and button, but keeps the typed text and pushes
  // nothing.
  bar.cancelButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  settle();
  EXPECT_FALSE(bar.isFirstResponder());
  EXPECT_FALSE(bar.showsScopeBar());
  EXPECT_EQ(bar.frame().height(), 44);
  EXPECT_FALSE(bar.showsCancelButton());
  EXPECT_EQ(bar.text(), "狐");
  EXPECT_EQ(topOf(catalogue::kSearchTab), screen.get());
}

TEST_F(CatalogueTabs, HotKeywordsFillTheListAndTheCloud) {
  keepKeywords({"剑客", "面摊", "镖局", "听琴", "灯笼", "驿站", "修表铺", "菜园"});
  auto screen = std::make_shared<SearchViewController>();
  showInTabs(screen, catalogue::kSearchTab);
  EXPECT_EQ(screen->title(), "搜索");
  ASSERT_EQ(screen->keywordsView()->numberOfRows(), 8);
  auto cloud = screen->cloudView();
  ASSERT_EQ(cloud->numberOfTags(), 8) << "the cloud's data source was set once the keywords were read";
  EXPECT_EQ(cloud->labels()[0]->text(), "剑客");
  // Labels 0 and 7 are red and label 3 orange.
  EXPECT_EQ(cloud->labels()[0]->textColor(), graphics::Color::rgb(1, 0, 0));
  EXPECT_EQ(cloud->labels()[7]->textColor(), graphics::Color::rgb(1, 0, 0));
  EXPECT_EQ(cloud->labels()[3]->textColor(), graphics::Color::rgb(1, 0.5, 0));
  // Indexes outside the 8 tags, 8 and -1, give an empty name.
  EXPECT_EQ(screen->tagNameOfIndex(*cloud, 8), "");
  EXPECT_EQ(screen->tagNameOfIndex(*cloud, -1), "");
  // Rows the list does not hold give no cell and search nothing.
  for (int outside : {8, -1, 1000}) {
    EXPECT_FALSE(screen->cellForRowAtIndexPath(*screen->keywordsView(), {0, outside})) << outside;
    screen->didSelectRowAtIndexPath(*screen->keywordsView(), {0, outside});
  }
  settle();
  EXPECT_FALSE(pushedList(catalogue::kSearchTab));
  // The out-of-range rows left the bar empty and pushed nothing.
  EXPECT_EQ(screen->searchBar()->text(), "");

  // A keyword row (the first, which no guard may skip) fills the bar, searches and lets go of its selection.
  auto row = screen->keywordsView()->cellForRowAtIndexPath({0, 0});
  EXPECT_EQ(row->textLabel()->text(), "· 剑客");
  ui::TouchInjector(*window).tap(row->convertPointToView({60, 22}, nullptr));
  settle();
  ASSERT_TRUE(pushedList(catalogue::kSearchTab));
  EXPECT_EQ(pushedList(catalogue::kSearchTab)->title(), "'剑客'搜索结果");
  EXPECT_EQ(screen->searchBar()->text(), "剑客");
  // The tapped row is deselected after the push.
  EXPECT_FALSE(screen->keywordsView()->indexPathForSelectedRow());

  // Popped without animation so the cloud tap below starts from the search screen.
  navigations[catalogue::kSearchTab]->popViewController(false);
  settle();
  // A tapped tag of the cloud does the same.
  screen->labelClicked("菜园");
  settle();
  ASSERT_TRUE(pushedList(catalogue::kSearchTab));
  // A cloud tag searches like a row: its name is percent-escaped into the keyword query.
  EXPECT_EQ(pushedList(catalogue::kSearchTab)->urlString(), base() + "search.php?keyword=%E8%8F%9C%E5%9B%AD");
}

TEST_F(CatalogueTabs, TheCloudHoldsItsWholeSphereBelowTheKeywordListOnEveryDevice) {
  keepKeywords({"剑客", "面摊", "镖局", "听琴", "灯笼", "驿站", "修表铺", "菜园", "借伞", "阿禾", "云栖山", "守塔人",
                "茶山", "狐"});
  for (const std::string preset : {"phone", "phone568", "tablet"}) {
    testsupport::ScopedDevice shown(preset);
    auto screen = std::make_shared<SearchViewController>();
    showInTabs(screen, catalogue::kSearchTab);
    auto cloud = screen->cloudView();
    const graphics::Rect cloudFrame = cloud->frame();
    const graphics::Rect listFrame = screen->keywordsView()->frame();
    const graphics::Rect screenBounds = screen->view()->bounds();
    // Room for the sphere and half a label above its top and below its bottom.
    double labelHeight = 0;
    // The tallest label sets the room needed: half a label above the sphere and half below, one
    // label in all.
    for (const auto& label : cloud->labels()) labelHeight = std::max(labelHeight, label->bounds().height());
    EXPECT_GE(cloudFrame.height(), 2 * RTagCloudView::kRadius + labelHeight) << preset;
    EXPECT_GE(cloudFrame.minY(), listFrame.maxY()) << preset << ": nothing of the cloud lies under the list";
    EXPECT_LE(cloudFrame.maxY(), screenBounds.maxY()) << preset;

    // Every tag at rest shows inside the cloud, in perspective.
    ASSERT_EQ(cloud->numberOfTags(), 14) << preset;
    for (int i = 0; i < cloud->numberOfTags(); ++i) {
      const auto& label = *cloud->labels()[i];
      // Each label is projected with its presentation state, so the perspective of the rotating
      // sphere is included.
      const auto placed = ui::compositor::projectedPlacement(label, label.presentationState());
      ASSERT_TRUE(placed) << preset;
      // The label's own bounds, placed at the origin and mapped through the projection, give where
      // it shows.
      const graphics::Rect shown = placed->placement.apply(graphics::Rect({0, 0}, label.bounds().size));
      const graphics::Rect area = cloud->bounds();
      EXPECT_TRUE(shown.minX() >= area.minX() && shown.maxX() <= area.maxX() && shown.minY() >= area.minY() &&
                  shown.maxY() <= area.maxY())
          << preset << ": " << label.text() << " from y " << shown.minY() << " to " << shown.maxY();
    }
  }
}

TEST_F(CatalogueTabs, AKeywordFileThatIsNoListOfTextsGivesNoKeywords) {
  const std::vector<std::string> files = {
      "",
      "<plist><dict><key>a</key><string>b</string></dict></plist>",
      "<plist><array><string>a</string><integer>3</integer></array></plist>",
      "not a property list",
  };
  for (const auto& bytes : files) {
    foundation::makeFolders(catalogue::hotKeywordsPath().parent_path());
    // Written directly, in place of a cached download.
    foundation::writeFileAtomically(catalogue::hotKeywordsPath(), bytes);
    auto screen = std::make_shared<SearchViewController>();
    showInTabs(screen, catalogue::kSearchTab);
    EXPECT_EQ(screen->keywordsView()->numberOfRows(), 0) << bytes;
    EXPECT_EQ(screen->cloudView()->numberOfTags(), 0) << bytes;
    screen->searchBar()->setText("阿禾");
    // doSearch is called directly; the list must push even with no keywords.
    screen->doSearch(*screen->searchBar());
    settle();
    EXPECT_TRUE(pushedList(catalogue::kSearchTab)) << "a typed search still works";
  }
}
