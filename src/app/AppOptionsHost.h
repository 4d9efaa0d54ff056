// AppOptionsHost: the options dialog over the running program: its managers, the hidden frame's hot
// keys, the calendar settings and the colour theme. RunOptionsDialog is what the Options command runs
// (from the tray menu, the main window's ribbon and its application menu), inside the program's
// modal state, owned by the main window when it is open.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CApp;
class CMainFrame;

QRVN_APP_EXPORT INT_PTR RunOptionsDialog(CApp& app, CMainFrame& frame);
