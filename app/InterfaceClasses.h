#pragma once

// Registers every class that the application's interface files name: the view
// classes of every layer and the main interface file's window and screens.
// Done once at launch; calling it again changes nothing.
void registerApplicationInterfaceClasses();
