// PrintWindows: registers the print windows of this library with the print window factory, one maker
// per style; the program calls it once at start (tests that print call it too).
#pragma once

#include "ui/printing/LibraryExport.h"

QRVN_UIPRINTING_EXPORT void RegisterPrintWindows();
