/*
 * Registers, on the first call only, the toolkit's interface classes, the gradient button, and
 * "MyToolbar" as a "Toolbar" that builds a MyToolbar.
 */
#include "reader/ReaderInterfaceClasses.h"

#include "components/GradientButton.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "reader/MyToolbar.h"

void registerReaderInterfaceClasses() {
  // The lambda runs once to initialise the function-local static, so any later call registers
  // nothing again.
  static const bool once = [] {
    ui::registerToolkitInterfaceClasses();
    registerGradientButtonInterfaceClass();
    ui::InterfaceRegistry::shared().registerClass("MyToolbar", "Toolbar", [] { return std::make_shared<MyToolbar>(); });
    return true;
  }();
  (void)once;
}
