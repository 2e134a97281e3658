#pragma once
#include <memory>
#include <string>

namespace ui {

class View;
class ViewController;

// resources/ui/<name>.json: a tree of views, each
//   {"class": "Label", "frame": [x, y, w, h] or "frames": {"phone": [...],
//    "phone568": [...], "tablet": [...]}, "properties": {...},
//    "deviceProperties": {"tablet": {...}}, "outlet": "topLabel",
//    "actions": {"touchUpInside": "goback:"}, "subviews": [...]}
// under {"view": {...}}. A 568-point phone without a "phone568" frame or
// device properties takes the "phone" ones; device properties are set after
// the others. Outlets and actions are bound to the owning screen by name.
struct InterfaceLoadResult {
  std::shared_ptr<View> view;
  std::string error;  // names the file and what is wrong; empty on success
};

InterfaceLoadResult loadInterface(const std::string& name, ViewController& owner);
// The same from JSON text (tests, and files read elsewhere); `file` names it in errors.
InterfaceLoadResult loadInterfaceText(const std::string& text, const std::string& file, ViewController& owner);

// Makes screens with an interface file load it through loadInterface. A file
// that does not load is logged as an error and the screen gets an empty view.
void installInterfaceLoader();

}  // namespace ui
