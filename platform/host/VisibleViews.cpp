#include "platform/host/VisibleViews.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "platform/ui/LayerProjection.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

// Less opaque than this counts as invisible, as it does for touches.
constexpr double kMinimumAlpha = 0.01;

// Where the view shows in the window: a layer turned or moved in 3D (a tag
// of a cloud) shows where its projection puts it, not where its frame is.
graphics::Rect shownFrame(const ui::View& view) {
  const ui::View* superview = view.superview();
  if (superview) {
    if (auto projected = ui::compositor::projectedPlacement(view, view.presentationState())) {
      const graphics::Rect inSuperview =
          projected->placement.apply(graphics::Rect{0, 0, view.bounds().width(), view.bounds().height()});
      return superview->convertRectToView(inSuperview, nullptr);
    }
  }
  return view.convertRectToView(view.bounds(), nullptr);
}

void collect(ui::View& view, int depth, const graphics::Rect& clip, std::vector<VisibleView>& out) {
  if (view.isHidden() || view.alpha() <= kMinimumAlpha) return;
  const graphics::Rect frame = shownFrame(view);
  const graphics::Rect shown = frame.intersection(clip);
  if (!shown.isEmpty()) out.push_back({&view, depth, frame});
  // Subviews may lie outside a view that does not clip, and still show.
  const graphics::Rect childClip = view.clipsToBounds() ? shown : clip;
  if (view.clipsToBounds() && childClip.isEmpty()) return;
  for (const auto& subview : view.subviews()) collect(*subview, depth + 1, childClip, out);
}

std::string number(double value) {
  const double rounded = std::round(value * 100) / 100;
  std::ostringstream out;
  out << (rounded == 0 ? 0.0 : rounded);  // no "-0"
  return out.str();
}

// Keeps each view on one line of the dump.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

}  // namespace

std::vector<VisibleView> visibleViews(ui::Window& window) {
  std::vector<VisibleView> out;
  collect(window, 0, window.convertRectToView(window.bounds(), nullptr), out);
  return out;
}

std::string className(const ui::View& view) {
  const char* mangled = typeid(view).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : mangled;
}

std::string dumpVisibleViews(ui::Window& window) {
  std::ostringstream out;
  for (const auto& shown : visibleViews(window)) {
    const auto& f = shown.frameInWindow;
    out << std::string(static_cast<size_t>(shown.depth) * 2, ' ') << className(*shown.view) << " (" << number(f.x())
        << ", " << number(f.y()) << ", " << number(f.width()) << ", " << number(f.height()) << ")";
    const std::string text = shown.view->debugText();
    if (!text.empty()) out << " \"" << oneLine(text) << "\"";
    out << "\n";
  }
  return out.str();
}

std::string dumpStatusBar(const ui::StatusBar& statusBar, double screenWidth) {
  if (statusBar.presentedAlpha() <= kMinimumAlpha) return "";
  return "StatusBar (0, 0, " + number(screenWidth) + ", " + number(ui::StatusBar::kHeight) + ")\n";
}

bool showsText(ui::Window& window, const std::string& text) {
  for (const auto& shown : visibleViews(window)) {
    if (shown.view->debugText().find(text) != std::string::npos) return true;
  }
  return false;
}

std::optional<graphics::Rect> placeShowingText(ui::Window& window, const std::string& text) {
  const graphics::Rect screen = window.convertRectToView(window.bounds(), nullptr);
  std::optional<graphics::Rect> whole, part;
  for (const auto& shown : visibleViews(window)) {  // back to front: the last match is on top
    const std::string shownText = shown.view->debugText();
    const graphics::Rect place = shown.frameInWindow.intersection(screen);
    if (shownText == text) {
      whole = place;
    } else if (shownText.find(text) != std::string::npos) {
      // A view showing several texts may say where this one lies on its own.
      if (auto own = shown.view->placeOfText(text)) {
        whole = shown.view->convertRectToView(*own, nullptr).intersection(screen);
      } else {
        part = place;
      }
    }
  }
  return whole ? whole : part;
}

}  // namespace host
