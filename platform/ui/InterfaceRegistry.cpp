/*
 * Keeps a process-wide table of view classes that interface files may name, each with a factory, a
 * base class name, its property setters and an optional action binder. Also supplies the value
 * readers those setters use. The interface_values readers turn JSON into numbers, colours, fills,
 * fonts, rectangles, sizes and images, and return nullopt for a wrong type or an out-of-range
 * value. The registry is created on first use with only "View" and its common properties; other
 * classes are added through registerClass, registerProperty and setActionBinder. Property and
 * binder lookups walk from a class to its base until they find a match, reach a missing class or
 * hit the depth limit.
 */
#include "platform/ui/InterfaceRegistry.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/ui/View.h"

using nlohmann::json;

namespace ui {
namespace interface_values {
namespace {

// The upper bound for any font size; fontSize below also rejects 0.
constexpr double kLargestFontSize = 1000;
// The upper bound for either cap inset of a stretchable image.
constexpr int kLargestCap = 10000;

}  // namespace

std::optional<double> number(const json& value, double minimum, double maximum) {
  if (!value.is_number()) return std::nullopt;
  const double n = value.get<double>();
  // NaN and infinities fail isfinite before the range test, and both bounds are inclusive: with
  // the default range, 100000 passes and 100000.5 does not.
  if (!std::isfinite(n) || n < minimum || n > maximum) return std::nullopt;
  return n;
}

std::optional<int> integer(const json& value, int minimum, int maximum) {
  const auto n = number(value, minimum, maximum);
  // The range is checked as a double before the cast, so the cast cannot overflow. For example,
  // 3.0 gives 3 and 3.5 gives nullopt.
  if (!n || std::trunc(*n) != *n) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<bool> flag(const json& value) {
  return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
}

std::optional<std::string> text(const json& value) {
  return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

namespace {

const json* memberOf(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::optional<double> numberMember(const json& object, const char* key, double fallback, double minimum,
                                   double maximum) {
  const json* member = memberOf(object, key);
  // An absent member, or an object that is not an object at all, gives the fallback. A member that
  // is present must itself be valid, so {"alpha": "x"} yields nullopt, not the fallback.
  return member ? number(*member, minimum, maximum) : fallback;
}

std::optional<int> integerMember(const json& object, const char* key, int fallback, int minimum, int maximum) {
  const json* member = memberOf(object, key);
  return member ? integer(*member, minimum, maximum) : fallback;
}

std::optional<bool> flagMember(const json& object, const char* key, bool fallback) {
  const json* member = memberOf(object, key);
  return member ? flag(*member) : fallback;
}

std::optional<std::string> textMember(const json& object, const char* key, const std::string& fallback) {
  const json* member = memberOf(object, key);
  return member ? text(*member) : fallback;
}

std::optional<graphics::Color> color(const json& value) {
  using graphics::Color;
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
    // Names are tried before the hex form.
    static const std::map<std::string, Color> named = {
        {"clear", Color::clear()},       {"black", Color::black()},         {"white", Color::white()},
        {"darkGray", Color::darkGray()}, {"lightGray", Color::lightGray()}, {"gray", Color::gray()},
    };
    if (auto it = named.find(s); it != named.end()) return it->second;
    // Only "#" followed by six or eight more characters reaches the hex loop.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the six-digit form is opaque.
    unsigned v[4] = {0, 0, 0, 255};
    // Each pass reads the two characters after '#' at offset i. For "#rrggbb", i = 0, 2 and 4 fill
    // v[0..2], and i = 6 stops because 7 < 7 is false. A nine-character string adds i = 6 for
    // alpha.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const std::string byte = s.substr(i + 1, 2);
      // Rejecting any non-hex character first means stoul only ever sees two hex digits, so it
      // cannot throw or accept a sign or a space.
      if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
      v[i / 2] = static_cast<unsigned>(std::stoul(byte, nullptr, 16));
    }
    return Color::rgb(v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0);
  }
  // The grey form requires "white"; "alpha" defaults to 1, and both must lie in 0..1.
  if (!value.is_object() || !value.contains("white")) return std::nullopt;
  const auto white = number(value["white"], 0, 1);
  const auto alpha = numberMember(value, "alpha", 1.0, 0, 1);
  if (!white || !alpha) return std::nullopt;
  return Color::grey(*white, *alpha);
}

std::optional<graphics::Fill> fill(const json& value) {
  // An object with "pattern" is always read as a pattern, so a bad image there fails instead of
  // falling back to a colour.
  if (value.is_object() && value.contains("pattern")) {
    auto img = image(value["pattern"]);
    if (!img) return std::nullopt;
    return graphics::Fill::pattern(*img);
  }
  if (auto c = color(value)) return graphics::Fill(*c);
  return std::nullopt;
}

std::optional<graphics::Font> font(const json& value) {
  if (!value.is_object()) return std::nullopt;
  // Called only for keys already known to be present. The range allows 0 and the extra test
  // rejects it, so valid sizes lie in (0, 1000].
  auto fontSize = [&](const char* key) -> std::optional<double> {
    const auto size = number(value[key], 0, kLargestFontSize);
    return size && *size > 0 ? size : std::nullopt;
  };
  // The first key found decides, tried in this order: system, boldSystem, then name with size. Any
  // other keys are ignored.
  if (value.contains("system")) {
    const auto size = fontSize("system");
    return size ? std::optional(graphics::Font::systemFont(*size)) : std::nullopt;
  }
  if (value.contains("boldSystem")) {
    const auto size = fontSize("boldSystem");
    return size ? std::optional(graphics::Font::boldSystemFont(*size)) : std::nullopt;
  }
  if (value.contains("name") && value["name"].is_string() && value.contains("size")) {
    const auto size = fontSize("size");
    return size ? std::optional(graphics::Font::named(value["name"].get<std::string>(), *size)) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<graphics::Rect> rect(const json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  // x and y may be negative within ±kLargestCoordinate, while width and height must lie in
  // 0..kLargestCoordinate.
  const auto x = number(value[0]), y = number(value[1]);
  const auto width = number(value[2], 0, kLargestCoordinate), height = number(value[3], 0, kLargestCoordinate);
  if (!x || !y || !width || !height) return std::nullopt;
  return graphics::Rect(*x, *y, *width, *height);
}

std::optional<graphics::Size> size(const json& value) {
  if (!value.is_array() || value.size() != 2) return std::nullopt;
  const auto width = number(value[0], 0, kLargestCoordinate), height = number(value[1], 0, kLargestCoordinate);
  if (!width || !height) return std::nullopt;
  return graphics::Size{*width, *height};
}

std::optional<graphics::Image> image(const json& value) {
  // A bare string names an image with no caps.
  if (value.is_string()) return graphics::Image::named(value.get<std::string>());
  if (value.is_object() && value.contains("name") && value["name"].is_string()) {
    const auto left = integerMember(value, "leftCap", 0, 0, kLargestCap);
    const auto top = integerMember(value, "topCap", 0, 0, kLargestCap);
    if (!left || !top) return std::nullopt;
    auto img = graphics::Image::named(value["name"].get<std::string>());
    // Both caps default to 0, and only a non-zero cap makes the image stretchable: {"name":
    // "a.png", "leftCap": 10} gives stretchable(10, 0).
    return (*left || *top) ? img.stretchable(*left, *top) : img;
  }
  return std::nullopt;
}

}  // namespace interface_values

namespace {

namespace iv = interface_values;

// These are the properties every class inherits through the base walk. Each setter reports its own
// message through fail and returns false.
void registerViewProperties(InterfaceRegistry& r) {
  using Ctx = InterfaceLoadContext;
  r.registerProperty("View", "backgroundColor", [](View& v, const json& j, Ctx& c) {
    auto f = iv::fill(j);
    if (!f) return c.fail("backgroundColor is not a colour or pattern");
    v.setBackgroundColor(*f);
    return true;
  });
  r.registerProperty("View", "alpha", [](View& v, const json& j, Ctx& c) {
    const auto alpha = iv::number(j, 0, 1);
    if (!alpha) return c.fail("alpha is not a number from 0 to 1");
    v.setAlpha(*alpha);
    return true;
  });
  r.registerProperty("View", "hidden", [](View& v, const json& j, Ctx& c) {
    if (!j.is_boolean()) return c.fail("hidden is not true or false");
    v.setHidden(j.get<bool>());
    return true;
  });
  r.registerProperty("View", "tag", [](View& v, const json& j, Ctx& c) {
    // The range is the full int range, so any whole number that fits in an int is accepted.
    const auto tag = iv::integer(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!tag) return c.fail("tag is not a whole number");
    v.setTag(*tag);
    return true;
  });
  r.registerProperty("View", "contentMode", [](View& v, const json& j, Ctx& c) {
    // Any whole number from 0 to 12 is cast straight to ContentMode.
    const auto mode = iv::integer(j, 0, 12);
    if (!mode) return c.fail("contentMode is not 0..12");
    v.setContentMode(static_cast<ContentMode>(*mode));
    return true;
  });
  r.registerProperty("View", "clipsToBounds", [](View& v, const json& j, Ctx& c) {
    if (!j.is_boolean()) return c.fail("clipsToBounds is not true or false");
    v.setClipsToBounds(j.get<bool>());
    return true;
  });
  r.registerProperty("View", "userInteractionEnabled", [](View& v, const json& j, Ctx& c) {
    if (!j.is_boolean()) return c.fail("userInteractionEnabled is not true or false");
    v.setUserInteractionEnabled(j.get<bool>());
    return true;
  });
  r.registerProperty("View", "cornerRadius", [](View& v, const json& j, Ctx& c) {
    const auto radius = iv::number(j, 0, iv::kLargestCoordinate);
    if (!radius) return c.fail("cornerRadius is not a length");
    // The corner radius and the border properties are set on the layer rather than on the view.
    v.layer().setCornerRadius(*radius);
    return true;
  });
  r.registerProperty("View", "borderWidth", [](View& v, const json& j, Ctx& c) {
    const auto width = iv::number(j, 0, iv::kLargestCoordinate);
    if (!width) return c.fail("borderWidth is not a length");
    v.layer().setBorderWidth(*width);
    return true;
  });
  r.registerProperty("View", "borderColor", [](View& v, const json& j, Ctx& c) {
    auto color = iv::color(j);
    if (!color) return c.fail("borderColor is not a colour");
    v.layer().setBorderColor(*color);
    return true;
  });
}

}  // namespace

InterfaceRegistry& InterfaceRegistry::shared() {
  // A function-local static is built once, on the first call, with View already registered.
  static InterfaceRegistry registry;
  return registry;
}

InterfaceRegistry::InterfaceRegistry() {
  // View's base is empty, and an empty name ends every base walk.
  registerClass("View", "", [] { return std::make_shared<View>(); });
  registerViewProperties(*this);
}

void InterfaceRegistry::registerClass(const std::string& name, const std::string& base, Factory factory) {
  // operator[] creates the entry or reuses it. Registering a name again replaces its base and
  // factory but keeps any properties and binder already set.
  auto& info = classes_[name];
  info.base = base;
  info.factory = std::move(factory);
}

void InterfaceRegistry::registerProperty(const std::string& className, const std::string& property,
                                         PropertySetter setter) {
  // A property may be registered before its class. That entry then has no factory until
  // registerClass is called.
  classes_[className].properties[property] = std::move(setter);
}

void InterfaceRegistry::setActionBinder(const std::string& className, ActionBinder binder) {
  classes_[className].binder = std::move(binder);
}

bool InterfaceRegistry::knowsClass(const std::string& name) const {
  auto it = classes_.find(name);
  // A class that so far has only properties or a binder does not count as known.
  return it != classes_.end() && it->second.factory;
}

std::shared_ptr<View> InterfaceRegistry::make(const std::string& name) const {
  auto it = classes_.find(name);
  // An unknown or factory-less name yields nullptr, which build reports as an unknown class.
  if (it == classes_.end() || !it->second.factory) return nullptr;
  return it->second.factory();
}

const InterfaceRegistry::PropertySetter* InterfaceRegistry::property(const std::string& className,
                                                                      const std::string& property) const {
  // Walk up the bases; a cycle or a missing base simply ends the walk.
  std::string name = className;
  // The walk takes at most 32 steps, so a base chain that loops ends with nullptr. A class's own
  // setter shadows the setters of its bases.
  for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
    auto it = classes_.find(name);
    // A base name that was never registered ends the lookup with nullptr.
    if (it == classes_.end()) return nullptr;
    if (auto p = it->second.properties.find(property); p != it->second.properties.end()) return &p->second;
    name = it->second.base;
  }
  return nullptr;
}

const InterfaceRegistry::ActionBinder* InterfaceRegistry::actionBinder(const std::string& className) const {
  std::string name = className;
  for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
    auto it = classes_.find(name);
    if (it == classes_.end()) return nullptr;
    // The nearest class with a binder wins, so a subclass's binder takes precedence over its
    // base's.
    if (it->second.binder) return &*it->second.binder;
    name = it->second.base;
  }
  return nullptr;
}

}  // namespace ui
