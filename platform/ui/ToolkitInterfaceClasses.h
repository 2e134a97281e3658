#pragma once

namespace ui {

// Registers the toolkit's view classes, their properties and how controls
// take actions, for interface files. Runs once; later calls do nothing.
void registerToolkitInterfaceClasses();

}  // namespace ui
