// MainWindowPlacement: the main window's stored placement, the 44 bytes of "Window"/"Item0", in the
// form every window of the program stores its placement in.
#pragma once

#include "ui/common/StoredWindowPlacement.h"

using MainWindowPlacement = StoredWindowPlacement;
