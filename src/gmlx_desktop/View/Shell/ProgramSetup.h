// The program's set-up around its QApplication, shared by main() and the
// whole-program tests, so that both build the main window on the same ground.
#ifndef GMLX_PROGRAM_SETUP_H
#define GMLX_PROGRAM_SETUP_H

#include <QString>

// Before the QApplication exists: application attributes and meta-types.
void prepareProgram();

// Once the QApplication exists: organisation and application names, the
// compiled-in resources and the gadget families' plug-ins. Call once.
void setUpProgram();

// The main window's title as the program opens it.
QString programTitle();

#endif
