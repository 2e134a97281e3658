#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace ui {

class View;
class ViewController;

// What a property setter may use while a file loads: the screen that owns
// the file (for delegates), and a way to say what is wrong with a value.
struct InterfaceLoadContext {
  ViewController* owner = nullptr;
  std::string file;
  std::string error;  // the first error; loading stops there
  // Builds a nested view node (a toolbar item's custom view) with its outlets.
  std::function<std::shared_ptr<View>(const nlohmann::json&)> buildView;

  bool fail(const std::string& message) {
    if (error.empty()) error = file + ": " + message;
    return false;
  }
};

// The view classes interface files can name, with the properties each takes.
// A class inherits the properties and action binding of the class it names as
// its base. Classes register once, before the first file loads.
class InterfaceRegistry {
 public:
  using Factory = std::function<std::shared_ptr<View>()>;
  // Sets one property from its JSON value; false (after ctx.fail) when the value is wrong.
  using PropertySetter = std::function<bool(View&, const nlohmann::json&, InterfaceLoadContext&)>;
  // Connects `action` to the view for the event named (e.g. "touchUpInside").
  using ActionBinder = std::function<bool(View&, const std::string& event, std::function<void(View*)> action,
                                          InterfaceLoadContext&)>;

  static InterfaceRegistry& shared();

  void registerClass(const std::string& name, const std::string& base, Factory factory);
  void registerProperty(const std::string& className, const std::string& property, PropertySetter setter);
  void setActionBinder(const std::string& className, ActionBinder binder);

  // Typed helper: the setter gets the view as its own class.
  template <typename V>
  void registerProperty(const std::string& className, const std::string& property,
                        std::function<bool(V&, const nlohmann::json&, InterfaceLoadContext&)> setter) {
    registerProperty(className, property, [setter](View& v, const nlohmann::json& j, InterfaceLoadContext& ctx) {
      auto* typed = dynamic_cast<V*>(&v);
      if (!typed) return ctx.fail("property set on a view of another class");
      return setter(*typed, j, ctx);
    });
  }

  bool knowsClass(const std::string& name) const;
  std::shared_ptr<View> make(const std::string& name) const;
  const PropertySetter* property(const std::string& className, const std::string& property) const;
  const ActionBinder* actionBinder(const std::string& className) const;

 private:
  InterfaceRegistry();
  struct ClassInfo {
    std::string base;
    Factory factory;
    std::map<std::string, PropertySetter> properties;
    std::optional<ActionBinder> binder;
  };
  std::map<std::string, ClassInfo> classes_;
};

// Reading values as interface files write them. Each returns nullopt for a
// value of the wrong type or out of its range, never throws, and never
// converts a number that does not fit.
namespace interface_values {
// The largest coordinate or length an interface file may give, in points.
inline constexpr double kLargestCoordinate = 100000;

// A finite number within [minimum, maximum].
std::optional<double> number(const nlohmann::json& value, double minimum = -kLargestCoordinate,
                             double maximum = kLargestCoordinate);
// A whole number within [minimum, maximum].
std::optional<int> integer(const nlohmann::json& value, int minimum, int maximum);
std::optional<bool> flag(const nlohmann::json& value);
std::optional<std::string> text(const nlohmann::json& value);
// An optional member of an object: `fallback` when the member is absent,
// nullopt when it is there with a value of the wrong type or range.
std::optional<double> numberMember(const nlohmann::json& object, const char* key, double fallback, double minimum,
                                   double maximum);
std::optional<int> integerMember(const nlohmann::json& object, const char* key, int fallback, int minimum,
                                 int maximum);
std::optional<bool> flagMember(const nlohmann::json& object, const char* key, bool fallback);
std::optional<std::string> textMember(const nlohmann::json& object, const char* key, const std::string& fallback);

// "#rrggbb", "#rrggbbaa", a named colour ("clear", "black", "white",
// "darkGray", "lightGray", "gray"), or {"white": w, "alpha": a}, both 0..1.
std::optional<graphics::Color> color(const nlohmann::json& value);
// A colour, or {"pattern": "image.png"}.
std::optional<graphics::Fill> fill(const nlohmann::json& value);
// {"name": "FZLTHJW--GB1-0", "size": 17}, {"system": 12} or {"boldSystem": 12};
// sizes above 0 and at most 1000.
std::optional<graphics::Font> font(const nlohmann::json& value);
// [x, y, width, height]: no length below 0, nothing beyond kLargestCoordinate.
std::optional<graphics::Rect> rect(const nlohmann::json& value);
// [width, height], neither below 0.
std::optional<graphics::Size> size(const nlohmann::json& value);
// "name.png", or {"name": "x.png", "leftCap": 10, "topCap": 0} for a stretchable image.
std::optional<graphics::Image> image(const nlohmann::json& value);
}  // namespace interface_values

}  // namespace ui
