#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/graphics/Geometry.h"

namespace ui {

class ViewController;
class Window;

// The application's main interface file, resources/ui/<name>.json:
//   {"window": {"class": "Window"},
//    "rootViewController": {"class": "TabBarController", "viewControllers": [
//       {"class": "NavigationController", "title": "书架", "tabImage": "tab_shelf.png",
//        "root": {"class": "ShelfScreen"}}, ...]}}
// A screen's "tabImage" names the bundle image of its tab bar item.
// Screens and windows are made by class name from what the application
// registers; the toolkit knows Window, ViewController, NavigationController
// and TabBarController.
class MainInterface {
 public:
  using ControllerFactory = std::function<std::shared_ptr<ViewController>(const nlohmann::json& node)>;
  using WindowFactory = std::function<std::shared_ptr<Window>(const graphics::Rect& frame)>;

  static void registerController(const std::string& className, ControllerFactory factory);
  static void registerWindow(const std::string& className, WindowFactory factory);

  struct Result {
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> rootViewController;
    std::string error;  // names the file and what is wrong; empty on success
  };
  // The window (sized to the screen) with its root screen set, not yet shown.
  static Result load(const std::string& name, const graphics::Rect& screen);
  static Result loadText(const std::string& text, const std::string& file, const graphics::Rect& screen);
};

}  // namespace ui
