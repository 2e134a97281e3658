/*
 * Builds a view tree for an owning screen from an interface file's JSON. loadInterface turns a
 * name into a bundle path and reads the file, and loadInterfaceText parses the text and hands the
 * top "view" node to build. For each node, build makes the view through the registry, sets its
 * frame and properties, builds its subviews depth first, and then binds its outlet and actions.
 * Every step reports through one shared InterfaceLoadContext, whose first recorded error becomes
 * the result's error, and any failure abandons the whole tree. installInterfaceLoader hooks this
 * path into ViewController.
 */
#include "platform/ui/InterfaceFile.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

using nlohmann::json;

namespace ui {
namespace {

// Interface files are small; a deeper tree is a broken file, not a screen.
constexpr int kMaxDepth = 64;

// Tablet is checked before the 568-point phone, and every other device counts as "phone".
const char* deviceFamily() {
  if (foundation::Device::isTablet()) return "tablet";
  return foundation::Device::isPhone568() ? "phone568" : "phone";
}

bool applyFrame(View& view, const json& node, InterfaceLoadContext& ctx) {
  const json* frame = nullptr;
  if (node.contains("frames")) {
    const json& frames = node["frames"];
    if (!frames.is_object()) return ctx.fail("\"frames\" is not an object");
    // The device's own frame is tried first and "phone" is the fallback for every family, so a
    // tablet node with only a "phone" frame uses that one.
    for (const char* family : {deviceFamily(), "phone"}) {
      if (frames.contains(family)) {
        frame = &frames[family];
        break;
      }
    }
    if (!frame) return ctx.fail(std::string("no frame for a ") + deviceFamily());
  } else if (node.contains("frame")) {
    frame = &node["frame"];
  }
  // With neither key, the view keeps the frame its factory gave it, and this is not an error.
  if (!frame) return true;
  auto rect = interface_values::rect(*frame);
  if (!rect) return ctx.fail("a frame is not [x, y, width, height]");
  view.setFrame(*rect);
  return true;
}

bool applyPropertyObject(View& view, const std::string& className, const json& properties, const std::string& key,
                         InterfaceLoadContext& ctx) {
  if (!properties.is_object()) return ctx.fail("\"" + key + "\" of " + className + " is not an object");
  const auto& registry = InterfaceRegistry::shared();
  // Properties are set in the JSON object's iteration order, and the first unknown name or bad
  // value stops the rest. The lookup walks the class's bases, so a Label node may set View's
  // properties.
  for (const auto& [name, value] : properties.items()) {
    const auto* setter = registry.property(className, name);
    if (!setter) return ctx.fail("unknown property \"" + name + "\" of class " + className);
    // A setter that rejects its value has normally already called ctx.fail. Because fail keeps
    // only the first message, this generic one is recorded only when the setter returned false
    // without a message of its own.
    if (!(*setter)(view, value, ctx)) {
      return ctx.fail("property \"" + name + "\" of class " + className + " has a bad value");
    }
  }
  return true;
}

// "properties" for every device, then those "deviceProperties" give for this
// device's family (a 568-point phone without its own takes the phone's).
bool applyProperties(View& view, const std::string& className, const json& node, InterfaceLoadContext& ctx) {
  // General properties go first so that device properties, set afterwards, override them.
  if (node.contains("properties") && !applyPropertyObject(view, className, node["properties"], "properties", ctx))
    return false;
  if (!node.contains("deviceProperties")) return true;
  const json& perDevice = node["deviceProperties"];
  if (!perDevice.is_object()) return ctx.fail("\"deviceProperties\" of " + className + " is not an object");
  const std::string family = deviceFamily();
  // The candidates are the family and then "phone", but only for phone568. For tablet and phone
  // the second entry repeats the first, so a tablet gets no phone fallback here, unlike with
  // frames. Only the first matching set is applied.
  for (const std::string& candidate : {family, family == "phone568" ? std::string("phone") : family}) {
    if (perDevice.contains(candidate))
      return applyPropertyObject(view, className, perDevice[candidate], "deviceProperties", ctx);
  }
  return true;
}

bool bindOutletAndActions(View& view, const std::shared_ptr<View>& shared, const std::string& className,
                          const json& node, InterfaceLoadContext& ctx) {
  if (node.contains("outlet")) {
    if (!node["outlet"].is_string()) return ctx.fail("an outlet name is not text");
    const std::string name = node["outlet"].get<std::string>();
    // The outlet is handed the shared pointer, so the owner can keep the view alive.
    const auto* outlet = ctx.owner->outletNamed(name);
    if (!outlet) return ctx.fail("unknown outlet \"" + name + "\"");
    (*outlet)(shared);
  }
  if (!node.contains("actions")) return true;
  const json& actions = node["actions"];
  if (!actions.is_object()) return ctx.fail("\"actions\" of " + className + " is not an object");
  const auto* binder = InterfaceRegistry::shared().actionBinder(className);
  // The action name is resolved on the owner before the class is checked for a binder, so an
  // unknown action is reported ahead of a class that takes no actions.
  for (const auto& [event, actionName] : actions.items()) {
    if (!actionName.is_string()) return ctx.fail("the action for " + event + " is not text");
    const auto* action = ctx.owner->actionNamed(actionName.get<std::string>());
    if (!action) return ctx.fail("unknown action \"" + actionName.get<std::string>() + "\"");
    if (!binder) return ctx.fail("class " + className + " takes no actions");
    if (!(*binder)(view, event, *action, ctx)) return ctx.fail("cannot bind \"" + event + "\" of class " + className);
  }
  return true;
}

std::shared_ptr<View> build(const json& node, InterfaceLoadContext& ctx, int depth) {
  // ctx.fail records the message and the comma operator then makes the function return nullptr.
  // The top view is depth 0 and each subview adds one, so a chain of 65 levels loads and the next
  // level fails.
  if (depth > kMaxDepth) return ctx.fail("views nested too deeply"), nullptr;
  if (!node.is_object() || !node.contains("class") || !node["class"].is_string()) {
    return ctx.fail("a view without a \"class\""), nullptr;
  }
  const std::string className = node["class"].get<std::string>();
  auto view = InterfaceRegistry::shared().make(className);
  if (!view) return ctx.fail("unknown class \"" + className + "\""), nullptr;
  // The frame and properties are set before any subview is built.
  if (!applyFrame(*view, node, ctx) || !applyProperties(*view, className, node, ctx)) return nullptr;
  if (node.contains("subviews")) {
    if (!node["subviews"].is_array()) return ctx.fail("\"subviews\" is not a list"), nullptr;
    for (const auto& child : node["subviews"]) {
      auto subview = build(child, ctx, depth + 1);
      // One failing child abandons the whole tree. Subviews already added go away only with the
      // discarded parent.
      if (!subview) return nullptr;
      view->addSubview(subview);
    }
  }
  // Outlets are bound after the subtree exists, so a screen may look into it.
  if (!bindOutletAndActions(*view, view, className, node, ctx)) return nullptr;
  return view;
}

}  // namespace

InterfaceLoadResult loadInterfaceText(const std::string& text, const std::string& file, ViewController& owner) {
  registerToolkitInterfaceClasses();
  InterfaceLoadContext ctx{&owner, file, {}, {}};
  // Nested nodes built by property setters start at depth 1 and share this context, so their
  // errors and outlets go to the same owner. The lambda holds ctx by reference and is only usable
  // during this call.
  ctx.buildView = [&ctx](const json& node) { return build(node, ctx, 1); };
  // With exceptions off, malformed text gives a discarded value instead of throwing.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return {nullptr, file + ": not valid JSON"};
  if (!doc.is_object() || !doc.contains("view")) return {nullptr, file + ": no \"view\" at the top"};
  auto view = build(doc["view"], ctx, 0);
  // ctx.error already names the file. The generic message covers a failure that recorded nothing.
  if (!view) return {nullptr, ctx.error.empty() ? file + ": could not be loaded" : ctx.error};
  return {view, {}};
}

InterfaceLoadResult loadInterface(const std::string& name, ViewController& owner) {
  const std::string file = "ui/" + name + ".json";
  // The name is checked before any path built from it is read from the bundle. The error message
  // still names the file path the name would give.
  if (!foundation::isSafePathComponent(name)) return {nullptr, file + ": not a valid interface name"};
  auto text = foundation::readFile(foundation::bundleResource(file));
  if (!text) return {nullptr, file + ": missing from the bundle"};
  return loadInterfaceText(*text, file, owner);
}

void installInterfaceLoader() {
  // An error is logged and the screen gets nullptr rather than a partial tree.
  ViewController::setInterfaceLoader([](ViewController& owner, const std::string& name) -> std::shared_ptr<View> {
    auto result = loadInterface(name, owner);
    if (!result.error.empty()) {
      foundation::logError("interface file " + result.error);
      return nullptr;
    }
    return result.view;
  });
}

}  // namespace ui
