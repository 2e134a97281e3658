/*
 * Tests how views form a tree. It covers subview z-order operations, moving a view to a new
 * superview, refusing cycles, and ownership, where a superview holds its subviews and a subview's
 * back link does not hold its parent. Further tests cover the depth-first `viewWithTag` search,
 * window-move hooks and a window's root view. `tagged` and `tagsOf` name views by tag and read
 * back the order of a view's subviews, index 0 at the bottom. `HookView` logs hook calls into a
 * shared vector so their order across views can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

using ui::View;
using ui::Window;

// Builds a detached view whose tag is its only identity, so expectations can be written as lists
// of numbers.
std::shared_ptr<View> tagged(int tag) {
  auto view = std::make_shared<View>();
  view->setTag(tag);
  return view;
}

// Reads the subview tags from back to front, in the order `subviews()` holds them.
std::vector<int> tagsOf(const View& view) {
  std::vector<int> tags;
  for (const auto& s : view.subviews()) tags.push_back(s->tag());
  return tags;
}

// Records the hooks in the order they came, across every view that shares the log.
class HookView : public View {
 public:
  HookView(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

 protected:
  // The `will` hook logs + or − from the target window it is given. The `did` hook checks
  // `window()` after the move has been made.
  void willMoveToWindow(Window* w) override { log_.push_back(name_ + (w ? ":will+" : ":will-")); }
  void didMoveToWindow() override { log_.push_back(name_ + (window() ? ":did+" : ":did-")); }
  void didAddSubview(View* s) override { log_.push_back(name_ + ":added " + std::to_string(s->tag())); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// A view that is already a subview is taken out before it is re-inserted. Indices and sibling
// positions count from the list without it. For example, placing d above b in [4,1,2,3] first
// gives [1,2,3], then puts d after b to make [1,2,4,3].
TEST(ViewHierarchy, OrderingOperations) {
  auto parent = std::make_shared<View>();
  auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
  parent->addSubview(a);
  parent->addSubview(b);
  parent->addSubview(c);
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 2, 3}));

  parent->insertSubviewAt(d, 1);
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 4, 2, 3}));
  // An index past the end puts d on top; d appears once.
  parent->insertSubviewAt(d, 99);  // past the end: on top, and moved, not doubled
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 2, 3, 4}));

  parent->insertSubviewBelow(d, a.get());
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 1, 2, 3}));
  parent->insertSubviewAbove(d, b.get());  // moving forward past the sibling
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 2, 4, 3}));
  // a moves to just after c: [2,4,3] becomes [2,4,3,1].
  parent->insertSubviewAbove(a, c.get());
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 4, 3, 1}));
  parent->insertSubviewBelow(a, b.get());
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 2, 4, 3}));

  parent->bringSubviewToFront(a.get());
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 4, 3, 1}));
  parent->sendSubviewToBack(c.get());
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 2, 4, 1}));

  b->removeFromSuperview();
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 4, 1}));
  EXPECT_EQ(b->superview(), nullptr);
  b->removeFromSuperview();  // a second time does nothing

  // A sibling that is not a subview: the view is still added, on top.
  auto stranger = tagged(9);
  parent->insertSubviewBelow(b, stranger.get());
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 4, 1, 2}));
}

// Adding a view to a second superview takes it out of the first, so it has one superview.
TEST(ViewHierarchy, AddingMovesFromThePreviousSuperview) {
  auto first = std::make_shared<View>(), second = std::make_shared<View>();
  auto child = tagged(5);
  first->addSubview(child);
  second->addSubview(child);
  EXPECT_TRUE(first->subviews().empty());
  ASSERT_EQ(second->subviews().size(), 1u);
  EXPECT_EQ(child->superview(), second.get());
}

// A view can't be added under itself or under one of its own descendants. Both calls here are
// ignored and the tree keeps its shape.
TEST(ViewHierarchy, RefusesCycles) {
  auto root = std::make_shared<View>(), middle = std::make_shared<View>(), leaf = std::make_shared<View>();
  root->addSubview(middle);
  middle->addSubview(leaf);
  leaf->addSubview(root);
  middle->addSubview(middle);
  EXPECT_EQ(root->superview(), nullptr);
  EXPECT_EQ(middle->superview(), root.get());
  EXPECT_EQ(middle->subviews().size(), 1u);
  EXPECT_TRUE(leaf->subviews().empty());
  EXPECT_TRUE(leaf->isDescendantOf(root.get()));
  EXPECT_FALSE(root->isDescendantOf(leaf.get()));
}

// The child's back link does not keep the parent alive. Once the parent goes, the link reads null
// and the child's only owner is this test.
TEST(ViewHierarchy, SubviewOutlivesItsSuperview) {
  auto child = std::make_shared<View>();
  {
    auto parent = std::make_shared<View>();
    parent->addSubview(child);
    EXPECT_EQ(child->superview(), parent.get());
  }
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_EQ(child.use_count(), 1);
}

TEST(ViewHierarchy, RemovedViewStaysAliveThroughItsOwnRemoval) {
  auto parent = std::make_shared<View>();
  std::weak_ptr<View> weak;
  {
    auto child = std::make_shared<View>();
    weak = child;
    parent->addSubview(child);
  }
  // The parent holds the only reference; removal must not free it mid-call.
  parent->subviews().front()->removeFromSuperview();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(parent->subviews().empty());
}

// The search checks the view itself first, then each subview's subtree in order. a1 (under a,
// which was added first) is found before b, even though both carry tag 3.
TEST(ViewHierarchy, ViewWithTagSearchesDepthFirstFromItself) {
  auto root = tagged(1), a = tagged(2), a1 = tagged(3), b = tagged(3);
  root->addSubview(a);
  a->addSubview(a1);
  root->addSubview(b);
  EXPECT_EQ(root->viewWithTag(1), root.get());
  EXPECT_EQ(root->viewWithTag(3), a1.get());
  EXPECT_EQ(b->viewWithTag(3), b.get());
  EXPECT_EQ(root->viewWithTag(7), nullptr);
}

// Window hooks fire only when a view's window changes. All `will` calls come first, parent before
// child, and then all `did` calls.
TEST(ViewHierarchy, WindowLinkAndHooks) {
  std::vector<std::string> log;
  auto window = std::make_shared<Window>(graphics::Rect{0, 0, 320, 480});
  auto container = std::make_shared<HookView>("c", log);
  auto child = std::make_shared<HookView>("k", log);
  child->setTag(7);
  container->addSubview(child);
  EXPECT_EQ(log, (std::vector<std::string>{"c:added 7"}));  // no window yet: no window hooks
  EXPECT_EQ(child->window(), nullptr);

  log.clear();
  window->addSubview(container);
  EXPECT_EQ(log, (std::vector<std::string>{"c:will+", "k:will+", "c:did+", "k:did+"}));
  EXPECT_EQ(child->window(), window.get());
  // A window counts as its own window.
  EXPECT_EQ(window->window(), window.get());

  // Moving within the same window sends no window hooks.
  log.clear();
  auto other = std::make_shared<View>();
  window->addSubview(other);
  other->addSubview(child);
  EXPECT_TRUE(log.empty());

  log.clear();
  // Only the container logs, because the child has moved under `other` and leaves the window later
  // on its own.
  container->removeFromSuperview();
  EXPECT_EQ(log, (std::vector<std::string>{"c:will-", "c:did-"}));

  log.clear();
  child->removeFromSuperview();
  EXPECT_EQ(log, (std::vector<std::string>{"k:will-", "k:did-"}));
}

// A new window starts hidden. `setRootView` puts the root beneath the existing subviews and gives
// it the window's bounds, and replacing it takes the old root out. When the window is destroyed,
// the root gets its leave-window hooks and its `window()` becomes null.
TEST(ViewHierarchy, WindowRootViewAndTeardown) {
  std::vector<std::string> log;
  auto root = std::make_shared<HookView>("r", log);
  {
    auto window = std::make_shared<Window>(graphics::Rect{0, 0, 320, 480});
    EXPECT_TRUE(window->isHidden());
    auto overlay = tagged(9);
    window->addSubview(overlay);
    window->setRootView(root);
    EXPECT_EQ(window->subviews().front(), root);  // under what was there already
    EXPECT_EQ(root->frame(), (graphics::Rect{0, 0, 320, 480}));
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());

    auto replacement = std::make_shared<View>();
    window->setRootView(replacement);
    EXPECT_EQ(root->superview(), nullptr);
    window->setRootView(root);
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"r:will-", "r:did-"}));
  EXPECT_EQ(root->window(), nullptr);
}

}  // namespace
