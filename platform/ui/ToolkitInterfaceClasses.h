#pragma once

namespace ui {

// Registers the toolkit's view classes, their properties and how controls
// take actions, for interface files. Runs once; later calls do nothing.
void registerToolkitInterfaceClasses();
// Part of the above, kept beside the scroll view.
void registerScrollViewInterfaceClass();
void registerTableViewInterfaceClass();
void registerWebViewInterfaceClass();

}  // namespace ui
