#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace ui {
class StatusBar;
class View;
class Window;
}  // namespace ui

namespace host {

// A view as the screen shows it: its place in window points and its depth
// below the window (the window itself is 0).
struct VisibleView {
  ui::View* view = nullptr;
  int depth = 0;
  graphics::Rect frameInWindow;
};

// The views of a window that the user can see, in drawing order (parents
// before their subviews, back to front): not hidden, every view up the chain
// more opaque than 0.01, and with some of their area inside the window and
// inside every ancestor that clips. A hidden window shows nothing.
std::vector<VisibleView> visibleViews(ui::Window& window);

// The view's class for people: the demangled name of its dynamic type.
std::string className(const ui::View& view);

// One line a view, indented two spaces a level:
//   ui::Label (10, 20, 300, 21) "青石渡"
std::string dumpVisibleViews(ui::Window& window);

// The status bar's line of a dump while it shows over a screen `screenWidth`
// points wide, "StatusBar (0, 0, 320, 20)"; nothing while it is hidden.
std::string dumpStatusBar(const ui::StatusBar& statusBar, double screenWidth);

// Whether some visible view's text contains `text`.
bool showsText(ui::Window& window, const std::string& text);

// The part inside the window of the topmost visible view whose text is
// `text` (or of the place of `text` within a view that shows it among
// others, such as a tab bar's item), else of the topmost one whose text
// contains it; none when no visible view shows it.
std::optional<graphics::Rect> placeShowingText(ui::Window& window, const std::string& text);

}  // namespace host
