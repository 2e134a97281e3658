/*
 * Registers GradientButton with the shared interface registry as a subclass of Button. It supplies
 * a factory and a setter for gradientOpacity that rejects any value outside 0 to 1.
 */
#include <nlohmann/json.hpp>

#include "components/GradientButton.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ToolkitInterfaceClasses.h"

// A button of the interface files with a gradient body: everything a Button
// takes, and "gradientOpacity" (0 to 1).
void registerGradientButtonInterfaceClass() {
  // A function-local static runs its initializer once, even when it is reached from several
  // threads.
  static const bool once = [] {
    ui::registerToolkitInterfaceClasses();
    auto& registry = ui::InterfaceRegistry::shared();
    registry.registerClass("GradientButton", "Button", [] { return std::make_shared<GradientButton>(); });
    registry.registerProperty<GradientButton>(
        "GradientButton", "gradientOpacity",
        [](GradientButton& button, const nlohmann::json& j, ui::InterfaceLoadContext& c) {
          // The range test is negated as a whole, so NaN also fails.
          if (!j.is_number() || !(j.get<double>() >= 0 && j.get<double>() <= 1)) {
            return c.fail("gradientOpacity is a number from 0 to 1");
          }
          button.setGradientOpacity(j.get<double>());
          return true;
        });
    return true;
  }();
  (void)once;
}
