/*
 * Teaches the interface registry to build the toolkit's views from JSON interface files. Each
 * class is registered by name, with the name of its parent class and a factory. Each property is
 * registered with a handler that reads its JSON value, reports a wrong form through the load
 * context, and applies the value to the view. Most properties go through `property`, which pairs a
 * reader returning an optional with a setter. Toolbar items and control actions have handlers of
 * their own, which also resolve actions on the owning view controller.
 * registerToolkitInterfaceClasses runs every registration once per process, including those kept
 * beside other views.
 */
#include "platform/ui/ToolkitInterfaceClasses.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

using nlohmann::json;

namespace ui {
namespace {

namespace iv = interface_values;
using Ctx = InterfaceLoadContext;
// Every registration goes to the one shared registry, so the classes registered here are known to
// any loader that uses it.
InterfaceRegistry& registry() { return InterfaceRegistry::shared(); }

template <typename V, typename T>
using Setter = std::function<bool(V&, const T&)>;

// Registers a property whose JSON value reads through `read` (a function
// returning an optional) and is applied with `apply`.
template <typename V, typename Read, typename Apply>
void property(const char* cls, const char* name, Read read, Apply apply) {
  // The handler is copied into the registry with `read`, `apply` and the `name` pointer captured
  // by value, so `name` must point to text that outlives the registry; the string literals passed
  // here do.
  registry().registerProperty<V>(cls, name, [=](V& v, const json& j, Ctx& c) {
    auto value = read(j);
    // An empty optional means the JSON value is present but of the wrong form. The setter is then
    // not called, and the context's fail result becomes the handler's result, e.g. "numberOfLines
    // has a value of the wrong form".
    if (!value) return c.fail(std::string(name) + " has a value of the wrong form");
    apply(v, *value);
    return true;
  });
}

using iv::flag;
using iv::text;

// Upper bound on a label's numberOfLines read from a file; lineCount passes 0 as the lower bound.
constexpr int kMostLines = 10000;
// Slider ends and values: any finite number a slider could sensibly hold.
constexpr double kLargestSliderValue = 1e9;

std::optional<int> lineCount(const json& j) { return iv::integer(j, 0, kMostLines); }
std::optional<double> sliderValue(const json& j) { return iv::number(j, -kLargestSliderValue, kLargestSliderValue); }

// The JSON value is compared with each string, so only the exact strings "left", "center" and
// "right" match; a number, null or any other string gives an empty result.
std::optional<TextAlignment> alignment(const json& j) {
  if (j == "left") return TextAlignment::left;
  if (j == "center") return TextAlignment::center;
  if (j == "right") return TextAlignment::right;
  return std::nullopt;
}

std::optional<LineBreakMode> lineBreak(const json& j) {
  // Built once, on first use, keyed by the names used in interface files.
  static const std::map<std::string, LineBreakMode> modes = {
      {"wordWrap", LineBreakMode::wordWrap},           {"charWrap", LineBreakMode::charWrap},
      {"clip", LineBreakMode::clip},                   {"headTruncation", LineBreakMode::headTruncation},
      {"tailTruncation", LineBreakMode::tailTruncation}, {"middleTruncation", LineBreakMode::middleTruncation}};
  // Checked first because get<std::string> throws on a JSON value that is not a string.
  if (!j.is_string()) return std::nullopt;
  auto it = modes.find(j.get<std::string>());
  return it == modes.end() ? std::nullopt : std::optional(it->second);
}

// Same exact-string matching as alignment; anything else fails the style property.
std::optional<ActivityIndicator::Style> indicatorStyle(const json& j) {
  if (j == "whiteLarge") return ActivityIndicator::Style::whiteLarge;
  if (j == "white") return ActivityIndicator::Style::white;
  if (j == "gray") return ActivityIndicator::Style::gray;
  return std::nullopt;
}

std::optional<ControlEvents> controlEvent(const std::string& name) {
  // Each event name maps to one ControlEvents value; lookup is case-sensitive, so "TouchUpInside"
  // is unknown.
  static const std::map<std::string, ControlEvents> events = {
      {"touchDown", ControlEvent::touchDown},           {"touchDownRepeat", ControlEvent::touchDownRepeat},
      {"touchDragInside", ControlEvent::touchDragInside}, {"touchDragOutside", ControlEvent::touchDragOutside},
      {"touchUpInside", ControlEvent::touchUpInside},   {"touchUpOutside", ControlEvent::touchUpOutside},
      {"touchCancel", ControlEvent::touchCancel},       {"valueChanged", ControlEvent::valueChanged}};
  auto it = events.find(name);
  return it == events.end() ? std::nullopt : std::optional(it->second);
}

void registerLabel() {
  // The factory makes a fresh Label each time the class is built, registered under the parent name
  // "View".
  registry().registerClass("Label", "View", [] { return std::make_shared<Label>(); });
  property<Label>("Label", "text", text, [](Label& l, const std::string& s) { l.setText(s); });
  property<Label>("Label", "font", iv::font, [](Label& l, const graphics::Font& f) { l.setFont(f); });
  property<Label>("Label", "textColor", iv::color, [](Label& l, graphics::Color c) { l.setTextColor(c); });
  property<Label>("Label", "textAlignment", alignment, [](Label& l, TextAlignment a) { l.setTextAlignment(a); });
  property<Label>("Label", "lineBreakMode", lineBreak, [](Label& l, LineBreakMode m) { l.setLineBreakMode(m); });
  property<Label>("Label", "numberOfLines", lineCount, [](Label& l, int n) { l.setNumberOfLines(n); });
  property<Label>("Label", "adjustsFontSizeToFitWidth", flag,
                  [](Label& l, bool b) { l.setAdjustsFontSizeToFitWidth(b); });
}

void registerTextAndImageViews() {
  registry().registerClass("TextView", "View", [] { return std::make_shared<TextView>(); });
  property<TextView>("TextView", "text", text, [](TextView& v, const std::string& s) { v.setText(s); });
  property<TextView>("TextView", "font", iv::font, [](TextView& v, const graphics::Font& f) { v.setFont(f); });
  property<TextView>("TextView", "textColor", iv::color, [](TextView& v, graphics::Color c) { v.setTextColor(c); });
  property<TextView>("TextView", "textAlignment", alignment, [](TextView& v, TextAlignment a) { v.setTextAlignment(a); });

  registry().registerClass("ImageView", "View", [] { return std::make_shared<ImageView>(); });
  property<ImageView>("ImageView", "image", iv::image, [](ImageView& v, const graphics::Image& i) { v.setImage(i); });

  registry().registerClass("ActivityIndicator", "View", [] { return std::make_shared<ActivityIndicator>(); });
  property<ActivityIndicator>("ActivityIndicator", "style", indicatorStyle,
                              [](ActivityIndicator& v, ActivityIndicator::Style s) { v.setStyle(s); });
}

void registerControls() {
  registry().registerClass("Control", "View", [] { return std::make_shared<Control>(); });
  // Binds an action named in a file to a control event; an event name missing from the table fails
  // the load, with the name quoted.
  registry().setActionBinder("Control", [](View& v, const std::string& event, std::function<void(View*)> action,
                                           Ctx& c) {
    auto events = controlEvent(event);
    if (!events) return c.fail("unknown control event \"" + event + "\"");
    // The target is a weak reference to the owning view controller, so the control does not keep
    // it alive; with no owner it is an empty weak pointer.
    std::weak_ptr<void> target = c.owner ? c.owner->weak_from_this() : std::weak_ptr<ViewController>();
    // The binder is registered for "Control", so `v` is taken to be a Control; the action receives
    // the sending control as a View pointer.
    static_cast<Control&>(v).addTarget(target, event, [action](Control& sender) { action(&sender); }, *events);
    return true;
  });
  property<Control>("Control", "enabled", flag, [](Control& c, bool b) { c.setEnabled(b); });

  registry().registerClass("Button", "Control", [] { return std::make_shared<Button>(); });
  property<Button>("Button", "title", text, [](Button& b, const std::string& s) { b.setTitle(s); });
  property<Button>("Button", "titleColor", iv::color, [](Button& b, graphics::Color c) { b.setTitleColor(c); });
  property<Button>("Button", "image", iv::image, [](Button& b, const graphics::Image& i) { b.setImage(i); });
  // Highlighted variants pass ControlStates::highlighted; the plain image setters are called
  // without a state.
  property<Button>("Button", "highlightedImage", iv::image,
                   [](Button& b, const graphics::Image& i) { b.setImage(i, ControlStates::highlighted); });
  property<Button>("Button", "backgroundImage", iv::image,
                   [](Button& b, const graphics::Image& i) { b.setBackgroundImage(i); });
  property<Button>("Button", "highlightedBackgroundImage", iv::image,
                   [](Button& b, const graphics::Image& i) { b.setBackgroundImage(i, ControlStates::highlighted); });
  // A button's font is applied to its title label.
  property<Button>("Button", "font", iv::font, [](Button& b, const graphics::Font& f) { b.titleLabel()->setFont(f); });

  registry().registerClass("Slider", "Control", [] { return std::make_shared<Slider>(); });
  // The minimum, maximum and value of a slider share the sliderValue bounds of
  // ±kLargestSliderValue.
  property<Slider>("Slider", "minimumValue", sliderValue, [](Slider& s, double v) { s.setMinimumValue(v); });
  property<Slider>("Slider", "maximumValue", sliderValue, [](Slider& s, double v) { s.setMaximumValue(v); });
  property<Slider>("Slider", "value", sliderValue, [](Slider& s, double v) { s.setValue(v); });
  property<Slider>("Slider", "continuous", flag, [](Slider& s, bool b) { s.setContinuous(b); });
}

// One toolbar item: {"flexibleSpace": true}, {"fixedSpace": 10},
// {"customView": {view}}, {"title": "..."} or {"image": "..."}, each with an
// optional "action" naming the screen's action.
std::shared_ptr<BarButtonItem> toolbarItem(const json& j, Ctx& c) {
  // The comma operator reports the failure through the context and then returns null, which tells
  // the caller to stop.
  if (!j.is_object()) return c.fail("a toolbar item is not an object"), nullptr;
  // An absent flexibleSpace counts as false; a present one that is not true or false is an error.
  const auto flexible = iv::flagMember(j, "flexibleSpace", false);
  if (!flexible) return c.fail("a toolbar item's flexibleSpace is not true or false"), nullptr;
  std::shared_ptr<BarButtonItem> item;
  // Kinds are tried in a fixed order (flexible space, fixed space, custom view, title, image) and
  // the first one present wins, so {"title": "Done", "image": ...} makes a title item and the
  // image is never read.
  if (*flexible) {
    item = BarButtonItem::flexibleSpace();
  } else if (j.contains("fixedSpace")) {
    const auto width = iv::number(j["fixedSpace"]);
    if (!width) return c.fail("a toolbar item's fixedSpace is not a length"), nullptr;
    item = BarButtonItem::fixedSpace(*width);
  } else if (j.contains("customView")) {
    auto view = c.buildView(j["customView"]);
    // A null view from buildView ends the item with no further message here.
    if (!view) return nullptr;
    item = BarButtonItem::withCustomView(view);
  } else if (j.contains("title")) {
    if (!j["title"].is_string()) return c.fail("a toolbar item's title is not text"), nullptr;
    item = BarButtonItem::withTitle(j["title"].get<std::string>());
  } else if (j.contains("image")) {
    auto image = iv::image(j["image"]);
    if (!image) return c.fail("a toolbar item's image is of the wrong form"), nullptr;
    item = BarButtonItem::withImage(*image);
  } else {
    return c.fail("a toolbar item of no known kind"), nullptr;
  }
  if (j.contains("tag")) {
    // A tag may be any integer in the full int range.
    const auto tag = iv::integer(j["tag"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!tag) return c.fail("a toolbar item's tag is not a whole number"), nullptr;
    item->setTag(*tag);
  }
  // The action is looked up by name on the owning view controller; with no owner, or no action of
  // that name, the item fails with the name quoted.
  if (j.contains("action")) {
    const std::string name = j["action"].is_string() ? j["action"].get<std::string>() : "";
    const auto* action = c.owner ? c.owner->actionNamed(name) : nullptr;
    if (!action) return c.fail("unknown action \"" + name + "\""), nullptr;
    // The item captures its own copy of the action and runs it with the item's custom view as the
    // sender view.
    auto run = *action;
    // c.owner is non-null here, because a null owner has already failed the lookup above.
    item->setAction(c.owner->weak_from_this(), name, [run](BarButtonItem& sender) { run(sender.customView().get()); });
  }
  return item;
}

void registerToolbar() {
  registry().registerClass("Toolbar", "View", [] { return std::make_shared<Toolbar>(); });
  property<Toolbar>("Toolbar", "backgroundImage", iv::image,
                    [](Toolbar& t, const graphics::Image& i) { t.setBackgroundImage(i); });
  // The whole list is parsed before setItems, so one bad entry fails the property and leaves the
  // toolbar's items as they were.
  registry().registerProperty<Toolbar>("Toolbar", "items", [](Toolbar& t, const json& j, Ctx& c) {
    if (!j.is_array()) return c.fail("toolbar items are not a list");
    std::vector<std::shared_ptr<BarButtonItem>> items;
    for (const auto& entry : j) {
      auto item = toolbarItem(entry, c);
      if (!item) return false;
      items.push_back(std::move(item));
    }
    t.setItems(std::move(items));
    return true;
  });
}

}  // namespace

void registerToolkitInterfaceClasses() {
  // A function-local static is initialised only once, even with concurrent callers, so later calls
  // skip every registration.
  static const bool once = [] {
    registerLabel();
    registerTextAndImageViews();
    registerControls();
    registerToolbar();
    registerScrollViewInterfaceClass();
    registerTableViewInterfaceClass();
    registerSearchBarInterfaceClass();
    registerWebViewInterfaceClass();
    return true;
  }();
  (void)once;
}

}  // namespace ui
