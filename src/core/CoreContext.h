// CoreContext: what the core library needs of the application object (the windows that own message
// boxes, the window manager, the help context, option values). The program fills it at start-up;
// tests set what they need. Values default to the program's own defaults.
#pragma once

#include "PlatformTypes.h"

#include <functional>

class CWindowManager;

struct CCoreContext {
    CWindowManager* windowManager = nullptr;
    HWND mainWindow = nullptr;       // the visible main window (null while only the tray icon exists)
    HWND hiddenFrame = nullptr;      // the hidden application frame
    HWND frameworkMainWnd = nullptr; // the framework's main window
    DWORD helpPromptContext = 0;     // read by the help handling while a box with a Help button is up
    // Collects the log files for support for the given owner window (the application's prepare-logs
    // command with the error boxes' options) and returns the command's result. Unset: no command.
    std::function<int(HWND owner)> prepareLogs;
    bool rightToLeftLayout = false;  // dialogs read right to left (from the options and the UI language)
};

CCoreContext& GetCoreContext();
