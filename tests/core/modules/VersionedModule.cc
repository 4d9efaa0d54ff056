// A loadable module for the module-loading and version tests: it carries a version record of a beta
// build and exports one function.
#include "platform/kernel/ModuleVersionRecord.h"

QRVN_DEFINE_MODULE_VERSION({2, 3, 4, 5}, {4, 1, 0, 0}, "Beta", "Velmoor Software", "Versioned test module", "Quorvane");

extern "C" __attribute__((visibility("default"))) int QrvnTestModuleAnswer()
{
    return 42;
}
