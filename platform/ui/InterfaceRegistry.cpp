#include "platform/ui/InterfaceRegistry.h"

#include <nlohmann/json.hpp>

#include "platform/ui/View.h"

using nlohmann::json;

namespace ui {
namespace interface_values {

std::optional<graphics::Color> color(const json& value) {
  using graphics::Color;
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
    static const std::map<std::string, Color> named = {
        {"clear", Color::clear()},       {"black", Color::black()},         {"white", Color::white()},
        {"darkGray", Color::darkGray()}, {"lightGray", Color::lightGray()}, {"gray", Color::gray()},
    };
    if (auto it = named.find(s); it != named.end()) return it->second;
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const std::string byte = s.substr(i + 1, 2);
      if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
      v[i / 2] = static_cast<unsigned>(std::stoul(byte, nullptr, 16));
    }
    return Color::rgb(v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0);
  }
  if (value.is_object() && value.contains("white") && value["white"].is_number()) {
    const double alpha = value.value("alpha", 1.0);
    return Color::grey(value["white"].get<double>(), alpha);
  }
  return std::nullopt;
}

std::optional<graphics::Fill> fill(const json& value) {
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
  if (value.contains("system") && value["system"].is_number()) {
    return graphics::Font::systemFont(value["system"].get<double>());
  }
  if (value.contains("boldSystem") && value["boldSystem"].is_number()) {
    return graphics::Font::boldSystemFont(value["boldSystem"].get<double>());
  }
  if (value.contains("name") && value["name"].is_string() && value.contains("size") && value["size"].is_number()) {
    return graphics::Font::named(value["name"].get<std::string>(), value["size"].get<double>());
  }
  return std::nullopt;
}

std::optional<graphics::Rect> rect(const json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  for (const auto& n : value) {
    if (!n.is_number()) return std::nullopt;
  }
  return graphics::Rect(value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>());
}

std::optional<graphics::Image> image(const json& value) {
  if (value.is_string()) return graphics::Image::named(value.get<std::string>());
  if (value.is_object() && value.contains("name") && value["name"].is_string()) {
    auto img = graphics::Image::named(value["name"].get<std::string>());
    const int left = value.value("leftCap", 0), top = value.value("topCap", 0);
    return (left || top) ? img.stretchable(left, top) : img;
  }
  return std::nullopt;
}

}  // namespace interface_values

namespace {

template <typename T>
bool number(const json& j, T& out) {
  if (!j.is_number()) return false;
  out = j.get<T>();
  return true;
}

void registerViewProperties(InterfaceRegistry& r) {
  namespace iv = interface_values;
  using Ctx = InterfaceLoadContext;
  r.registerProperty("View", "backgroundColor", [](View& v, const json& j, Ctx& c) {
    auto f = iv::fill(j);
    if (!f) return c.fail("backgroundColor is not a colour or pattern");
    v.setBackgroundColor(*f);
    return true;
  });
  r.registerProperty("View", "alpha", [](View& v, const json& j, Ctx& c) {
    double a;
    if (!number(j, a)) return c.fail("alpha is not a number");
    v.setAlpha(a);
    return true;
  });
  r.registerProperty("View", "hidden", [](View& v, const json& j, Ctx& c) {
    if (!j.is_boolean()) return c.fail("hidden is not true or false");
    v.setHidden(j.get<bool>());
    return true;
  });
  r.registerProperty("View", "tag", [](View& v, const json& j, Ctx& c) {
    int t;
    if (!number(j, t)) return c.fail("tag is not a number");
    v.setTag(t);
    return true;
  });
  r.registerProperty("View", "contentMode", [](View& v, const json& j, Ctx& c) {
    int m;
    if (!number(j, m) || m < 0 || m > 12) return c.fail("contentMode is not 0..12");
    v.setContentMode(static_cast<ContentMode>(m));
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
    double radius;
    if (!number(j, radius)) return c.fail("cornerRadius is not a number");
    v.layer().setCornerRadius(radius);
    return true;
  });
  r.registerProperty("View", "borderWidth", [](View& v, const json& j, Ctx& c) {
    double width;
    if (!number(j, width)) return c.fail("borderWidth is not a number");
    v.layer().setBorderWidth(width);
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
  static InterfaceRegistry registry;
  return registry;
}

InterfaceRegistry::InterfaceRegistry() {
  registerClass("View", "", [] { return std::make_shared<View>(); });
  registerViewProperties(*this);
}

void InterfaceRegistry::registerClass(const std::string& name, const std::string& base, Factory factory) {
  auto& info = classes_[name];
  info.base = base;
  info.factory = std::move(factory);
}

void InterfaceRegistry::registerProperty(const std::string& className, const std::string& property,
                                         PropertySetter setter) {
  classes_[className].properties[property] = std::move(setter);
}

void InterfaceRegistry::setActionBinder(const std::string& className, ActionBinder binder) {
  classes_[className].binder = std::move(binder);
}

bool InterfaceRegistry::knowsClass(const std::string& name) const {
  auto it = classes_.find(name);
  return it != classes_.end() && it->second.factory;
}

std::shared_ptr<View> InterfaceRegistry::make(const std::string& name) const {
  auto it = classes_.find(name);
  if (it == classes_.end() || !it->second.factory) return nullptr;
  return it->second.factory();
}

const InterfaceRegistry::PropertySetter* InterfaceRegistry::property(const std::string& className,
                                                                      const std::string& property) const {
  // Walk up the bases; a cycle or a missing base simply ends the walk.
  std::string name = className;
  for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
    auto it = classes_.find(name);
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
    if (it->second.binder) return &*it->second.binder;
    name = it->second.base;
  }
  return nullptr;
}

}  // namespace ui
