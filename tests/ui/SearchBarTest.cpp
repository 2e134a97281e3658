/*
 * Tests a search bar's dealings with its delegate, its cancel button and scope bar layout, and its
 * loading from interface text. The fixture puts a 320x44 bar at the top of a key 320x480 window
 * and attaches a Listener. Each test then drives the bar by injected taps, direct responder calls
 * or text inserted through the focused input target. It checks the order of delegate calls the
 * listener logged. The listener's allowBegin and allowEnd flags let a test refuse a change of
 * focus, so both answers of each delegate question are covered.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInputTarget.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Rect;

namespace {

// Records each delegate callback as a string, in the order it came. The search callback appends
// the bar's text at that moment, so a test can check what was searched as well as when.
struct Listener : SearchBarDelegate {
  std::vector<std::string> calls;
  // These are the answers to the should-begin and should-end questions. Both start true, so
  // editing starts and ends freely unless a test turns one off.
  bool allowBegin = true;
  bool allowEnd = true;
  bool searchBarShouldBeginEditing(SearchBar& bar) override {
    calls.push_back("shouldBegin");
    return allowBegin;
  }
  bool searchBarShouldEndEditing(SearchBar& bar) override {
    calls.push_back("shouldEnd");
    return allowEnd;
  }
  void searchBarCancelButtonClicked(SearchBar& bar) override { calls.push_back("cancel"); }
  void searchBarSearchButtonClicked(SearchBar& bar) override { calls.push_back("search:" + bar.text()); }
};

struct Bar : ::testing::Test {
  testsupport::TestWorld world;
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<SearchBar> bar = std::make_shared<SearchBar>(Rect(0, 0, 320, 44));
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  // Declared after window because members are built in declaration order, and the injector takes
  // *window when it is made.
  TouchInjector fingers{*window};

  Bar() {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    root->addSubview(bar);
    window->setRootView(root);
    window->makeKeyAndVisible();
    bar->setDelegate(listener);
    window->layoutIfNeeded();
  }
  // Ends any editing a test left open before the fixture's members go away.
  ~Bar() override { bar->resignFirstResponder(); }

  // Looks only at the bar's immediate subviews. A button nested deeper, such as one inside a scope
  // bar, is not counted, which is how the tests tell the cancel button apart from scope buttons.
  std::vector<std::shared_ptr<Button>> directButtons() const {
    std::vector<std::shared_ptr<Button>> buttons;
    for (auto& view : bar->subviews()) {
      if (auto button = std::dynamic_pointer_cast<Button>(view)) buttons.push_back(button);
    }
    return buttons;
  }
};

}  // namespace

// The first tap is refused: the delegate is asked once and neither the bar nor any input target
// takes focus. The second tap is allowed, so the log holds shouldBegin twice before the search.
TEST_F(Bar, ATapOnTheFieldAsksTheDelegateBeforeTheTypingComes) {
  listener->allowBegin = false;
  fingers.tap({100, 22});
  EXPECT_EQ(listener->calls, std::vector<std::string>{"shouldBegin"});
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_FALSE(TextInputTarget::focused());

  listener->allowBegin = true;
  fingers.tap({100, 22});
  ASSERT_TRUE(bar->isFirstResponder());
  // Text arrives through the focused input target, the same path a keyboard uses, not by setting
  // the bar's text.
  TextInputTarget::focused()->insertText("言情");
  // The newline acts as the search key. It reports a search with the text typed so far and is not
  // added to the text, as the final check on the text shows.
  TextInputTarget::focused()->insertText("\n");
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"shouldBegin", "shouldBegin", "search:言情"}));
  EXPECT_EQ(bar->text(), "言情");
}

// A refused resign leaves the bar focused, and each attempt asks the delegate again, hence two
// shouldEnd entries.
TEST_F(Bar, EditingEndsOnlyWhenTheDelegateLetsIt) {
  ASSERT_TRUE(bar->becomeFirstResponder());
  listener->allowEnd = false;
  EXPECT_FALSE(bar->resignFirstResponder());
  EXPECT_TRUE(bar->isFirstResponder());
  listener->allowEnd = true;
  EXPECT_TRUE(bar->resignFirstResponder());
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_FALSE(TextInputTarget::focused());
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"shouldBegin", "shouldEnd", "shouldEnd"}));
  listener->calls.clear();
  // With no editing in progress the delegate is not asked and the resign still reports success.
  EXPECT_TRUE(bar->resignFirstResponder()) << "nothing to end";
  EXPECT_TRUE(listener->calls.empty());
}

TEST_F(Bar, TheCancelButtonSlidesInBesideTheFieldAndReportsItsTap) {
  const auto cancel = bar->cancelButton();
  ASSERT_EQ(directButtons(), std::vector<std::shared_ptr<Button>>{cancel}) << "the one button among the direct subviews";
  EXPECT_EQ(cancel->currentTitle(), "取消");
  EXPECT_TRUE(cancel->isHidden());
  const double fullWidth = bar->textField()->frame().width();
  // The field spans the bar less one margin on each side, e.g. 320 - 2 * kMargin.
  EXPECT_EQ(fullWidth, 320 - 2 * SearchBar::kMargin);

  bar->setShowsCancelButton(true, true);
  // Half the animation: the presentation state holds the in-flight width, while frame already
  // holds the final, narrower layout.
  world.advance(SearchBar::kCancelDuration / 2);
  const double halfway = bar->textField()->presentationState().bounds.width();
  EXPECT_LT(halfway, fullWidth);
  // The halfway width must lie strictly between the old full width and the new final one.
  EXPECT_GT(halfway, bar->textField()->frame().width());
  // A further full duration, 1.5 durations in all, is past the end of the animation.
  world.advance(SearchBar::kCancelDuration);
  EXPECT_FALSE(cancel->isHidden());
  EXPECT_EQ(cancel->presentationState().alpha, 1.0);
  EXPECT_LT(bar->textField()->frame().maxX(), cancel->frame().minX());

  fingers.tap({cancel->frame().midX(), cancel->frame().midY()});
  EXPECT_EQ(listener->calls, std::vector<std::string>{"cancel"});

  bar->setShowsCancelButton(false, true);
  world.advance(1);
  EXPECT_TRUE(cancel->isHidden());
  EXPECT_EQ(bar->textField()->frame().width(), fullWidth);
}

// Setting scope titles alone does not change the fitted height. Only showing the scope bar and
// sizing to fit doubles the bar from 44 to 88.
TEST_F(Bar, TheScopeBarMakesTheBarTallerOnceSizedToFit) {
  bar->setScopeButtonTitles({"书名", "作者"});
  EXPECT_EQ(bar->sizeThatFits({320, 480}).height, 44);
  bar->setShowsScopeBar(true);
  bar->sizeToFit();
  EXPECT_EQ(bar->frame(), Rect(0, 0, 320, 88));
  window->layoutIfNeeded();
  EXPECT_EQ(directButtons().size(), 1u) << "scope buttons sit in the scope bar, not beside the cancel button";
  // y 66 lies in the lower rows 44..88, where the scope bar sits, and x 240 lies in the right half
  // of the 320-wide bar.
  fingers.tap({240, 66});  // the second scope
  EXPECT_EQ(bar->selectedScopeButtonIndex(), 1);
  // There are only two titles, so index 5 is out of range and the selection stays at 1.
  bar->setSelectedScopeButtonIndex(5);
  EXPECT_EQ(bar->selectedScopeButtonIndex(), 1);
  bar->setShowsScopeBar(false);
  bar->sizeToFit();
  EXPECT_EQ(bar->frame().height(), 44);
}

namespace {
// A controller that is also a search bar delegate, so "owner" can name it as the delegate. The
// outlet setter casts the loaded view, leaving bar null if the view is not a SearchBar.
struct SearchScreen : ViewController, SearchBarDelegate {
  std::shared_ptr<SearchBar> bar;
  SearchScreen() {
    declareOutlet("searchBar", [this](std::shared_ptr<View> v) { bar = std::dynamic_pointer_cast<SearchBar>(v); });
  }
};
}  // namespace

TEST(SearchBarFile, ComesFromInterfaceFilesWithItsScreenAsDelegate) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<SearchScreen>();
  const auto loaded = loadInterfaceText(R"({"view": {"class": "SearchBar", "frame": [0, 0, 320, 44],
      "outlet": "searchBar", "properties": {"placeholder": "书名", "scopeButtonTitles": ["全部", "书名"],
      "delegate": "owner"}}})",
                                        "Search", *screen);
  ASSERT_EQ(loaded.error, "");
  ASSERT_TRUE(screen->bar);
  EXPECT_EQ(screen->bar->placeholder(), "书名");
  EXPECT_EQ(screen->bar->scopeButtonTitles(), (std::vector<std::string>{"全部", "书名"}));
  // The delegate is held weakly, hence lock(). The screen is compared through its
  // SearchBarDelegate base, because with two bases that subobject's address need not equal the
  // screen's.
  EXPECT_EQ(screen->bar->delegate().lock().get(), static_cast<SearchBarDelegate*>(screen.get()));

  // Each case is malformed in its own way: a non-string scope title, a numeric placeholder, and a
  // delegate name other than "owner". Each must yield an error.
  for (const char* bad : {R"("scopeButtonTitles": [1])", R"("placeholder": 3)", R"("delegate": "someone")"}) {
    auto other = std::make_shared<SearchScreen>();
    const auto refused = loadInterfaceText(
        std::string(R"({"view": {"class": "SearchBar", "properties": {)") + bad + "}}}", "Bad", *other);
    EXPECT_NE(refused.error, "") << bad;
  }
  // A plain ViewController is not a SearchBarDelegate, so "owner" cannot serve as the delegate and
  // the error says so.
  auto plain = std::make_shared<ViewController>();
  const auto noDelegate = loadInterfaceText(R"({"view": {"class": "SearchBar", "properties": {"delegate": "owner"}}})",
                                            "Plain", *plain);
  EXPECT_NE(noDelegate.error.find("no search bar delegate"), std::string::npos) << noDelegate.error;
}
