// CoreWindows: what the core library needs of the application's windows: the windows that own
// message boxes, the window manager, the help context of the box that is up, the count of workers
// that run with a progress dialog and the command that collects the logs. The program fills it at
// start-up; tests set what they need. User-interface thread only: worker threads read options
// (CoreOptions.h), never windows.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>

class CWindowManager;

struct QRVN_CORE_EXPORT CCoreWindows {
    CWindowManager* windowManager = nullptr;
    HWND mainWindow = nullptr;       // the visible main window (null while only the tray icon exists)
    HWND hiddenFrame = nullptr;      // the hidden application frame
    HWND frameworkMainWnd = nullptr; // the framework's main window
    HWND editFrame = nullptr;        // the item edit frame with its dialog bar (disabled in a modal state)
    // Raised and lowered around each worker that runs with a progress dialog.
    LONG workersWithProgress = 0;
    DWORD helpPromptContext = 0;     // read by the help handling while a box with a Help button is up
    // Collects the log files for support for the given owner window (the application's prepare-logs
    // command with the error boxes' options) and returns the command's result. Unset: no command.
    std::function<int(HWND owner)> prepareLogs;
};

QRVN_CORE_EXPORT CCoreWindows& GetCoreWindows();
