/*
 * Builds the application's window and screen tree from a JSON interface description. Screen and
 * window classes are looked up by name in one process-wide registry. The registry is seeded with
 * Window and ViewController and extended by registerController and registerWindow, where a
 * repeated name replaces the earlier factory. NavigationController and TabBarController are built
 * here from their children. loadText checks the window class first, then builds the screens
 * recursively through Loader, and makes the window only once the whole tree is built; load first
 * reads the named file from the bundle. Every failure comes back as a Result with null pointers
 * and a message naming the file.
 */
#include "platform/ui/MainInterface.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

using nlohmann::json;

namespace ui {
namespace {

struct Registry {
  std::map<std::string, MainInterface::ControllerFactory> controllers;
  std::map<std::string, MainInterface::WindowFactory> windows;
};

Registry& registry() {
  // Initialised once, on first use, with the built-in classes.
  static Registry r = [] {
    Registry made;
    made.windows["Window"] = [](const graphics::Rect& frame) { return std::make_shared<Window>(frame); };
    made.controllers["ViewController"] = [](const json&) { return std::make_shared<ViewController>(); };
    return made;
  }();
  return r;
}

struct Loader {
  std::string file;
  std::string error;

  std::shared_ptr<ViewController> fail(const std::string& message) {
    // Only the first message is kept, so the caller sees the innermost failure; outer levels just
    // pass the null up.
    if (error.empty()) error = file + ": " + message;
    return nullptr;
  }

  std::shared_ptr<ViewController> controller(const json& node, int depth) {
    // The root is depth 0, so at most 17 levels of screens are accepted.
    if (depth > 16) return fail("screens nested too deeply");
    if (!node.is_object() || !node.contains("class") || !node["class"].is_string()) {
      return fail("a screen without a \"class\"");
    }
    const std::string cls = node["class"].get<std::string>();
    // The title and tab image types are checked before anything is built, so the reads at the end
    // never meet a wrong type.
    if (node.contains("title") && !node["title"].is_string()) return fail("a title is not text");
    if (node.contains("tabImage") && !node["tabImage"].is_string()) return fail("a tab image is not a name");
    std::shared_ptr<ViewController> screen;
    if (cls == "NavigationController") {
      if (!node.contains("root")) return fail("a NavigationController without a \"root\"");
      auto root = controller(node["root"], depth + 1);
      if (!root) return nullptr;
      screen = std::make_shared<NavigationController>(root);
    } else if (cls == "TabBarController") {
      if (!node.contains("viewControllers") || !node["viewControllers"].is_array()) {
        return fail("a TabBarController without \"viewControllers\"");
      }
      std::vector<std::shared_ptr<ViewController>> tabs;
      for (const auto& child : node["viewControllers"]) {
        auto tab = controller(child, depth + 1);
        if (!tab) return nullptr;
        tabs.push_back(std::move(tab));
      }
      auto tabBar = std::make_shared<TabBarController>();
      tabBar->setViewControllers(std::move(tabs));
      screen = tabBar;
    } else {
      auto it = registry().controllers.find(cls);
      if (it == registry().controllers.end()) return fail("unknown screen class \"" + cls + "\"");
      // The factory gets the whole node, so an application screen can read its own keys.
      screen = it->second(node);
      if (!screen) return fail("screen class \"" + cls + "\" could not be made");
    }
    if (node.contains("title")) screen->setTitle(node["title"].get<std::string>());
    if (node.contains("tabImage")) screen->tabBarItem().setImage(graphics::Image::named(node["tabImage"].get<std::string>()));
    return screen;
  }
};

}  // namespace

void MainInterface::registerController(const std::string& className, ControllerFactory factory) {
  registry().controllers[className] = std::move(factory);
}

void MainInterface::registerWindow(const std::string& className, WindowFactory factory) {
  registry().windows[className] = std::move(factory);
}

MainInterface::Result MainInterface::loadText(const std::string& text, const std::string& file,
                                              const graphics::Rect& screen) {
  // Parsing does not throw; malformed text gives a discarded value.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return {nullptr, nullptr, file + ": not a JSON object"};
  Loader loader{file, {}};
  // A missing or non-text class becomes the empty name, which is then reported as an unknown
  // window class unless a factory is registered under it.
  const std::string windowClass =
      doc.contains("window") && doc["window"].is_object() && doc["window"].contains("class") &&
              doc["window"]["class"].is_string()
          ? doc["window"]["class"].get<std::string>()
          : "";
  auto makeWindow = registry().windows.find(windowClass);
  if (makeWindow == registry().windows.end()) {
    return {nullptr, nullptr, file + ": unknown window class \"" + windowClass + "\""};
  }
  if (!doc.contains("rootViewController")) return {nullptr, nullptr, file + ": no \"rootViewController\""};
  auto root = loader.controller(doc["rootViewController"], 0);
  if (!root) return {nullptr, nullptr, loader.error};
  auto window = makeWindow->second(screen);
  window->setRootViewController(root);
  return {window, root, {}};
}

MainInterface::Result MainInterface::load(const std::string& name, const graphics::Rect& screen) {
  const std::string file = "ui/" + name + ".json";
  // The path is built first so that this error names it too; nothing is read unless the name
  // passes the check.
  if (!foundation::isSafePathComponent(name)) return {nullptr, nullptr, file + ": not a valid interface name"};
  auto text = foundation::readFile(foundation::bundleResource(file));
  if (!text) return {nullptr, nullptr, file + ": missing from the bundle"};
  return loadText(*text, file, screen);
}

}  // namespace ui
