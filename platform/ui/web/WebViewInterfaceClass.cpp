#include <nlohmann/json.hpp>

#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/web/WebView.h"

namespace ui {

// "delegate": "owner" makes the screen that owns the file the web view's
// delegate (held weakly); the screen must be a WebViewDelegate.
void registerWebViewInterfaceClass() {
  auto& registry = InterfaceRegistry::shared();
  registry.registerClass("WebView", "View", [] { return std::make_shared<WebView>(); });
  registry.registerProperty<WebView>(
      "WebView", "delegate", [](WebView& web, const nlohmann::json& j, InterfaceLoadContext& c) {
        if (j != "owner") return c.fail("delegate can only be \"owner\"");
        auto delegate = c.owner ? std::dynamic_pointer_cast<WebViewDelegate>(c.owner->weak_from_this().lock()) : nullptr;
        if (!delegate) return c.fail("the owner is no web view delegate");
        web.setDelegate(delegate);
        return true;
      });
}

}  // namespace ui
