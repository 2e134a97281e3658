#pragma once

// Registers the reader's own view classes for interface files (once).
void registerReaderInterfaceClasses();
