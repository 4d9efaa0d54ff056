// IMainWindowParts: makes the children of the main window. The program installs a maker that gives
// the real canvas and panes of the libraries that build them; until a library lands, the main
// window's own plain forms stand in.
#pragma once

#include "ui/extensions/LibraryExport.h"

#include <memory>

class ICanvasWnd;
class IDetailsBar;
class IMainFrame;
class INavigationBar;
class ISectionsBar;
class ISupportBarManager;

class QRVN_UIEXTENSIONS_EXPORT IMainWindowParts {
public:
    virtual ~IMainWindowParts() = default;
    virtual std::unique_ptr<ICanvasWnd> CreateCanvas(IMainFrame& frame) = 0;
    virtual std::unique_ptr<ISectionsBar> CreateSectionsBar(IMainFrame& frame) = 0;
    virtual std::unique_ptr<INavigationBar> CreateNavigationBar(IMainFrame& frame) = 0;
    virtual std::unique_ptr<ISupportBarManager> CreateSupportBarManager(IMainFrame& frame) = 0;
    virtual std::unique_ptr<IDetailsBar> CreateDetailsBar(IMainFrame& frame) = 0;
};

// The maker the main window uses; null until the program installs one (the main window then makes
// its plain forms).
QRVN_UIEXTENSIONS_EXPORT IMainWindowParts* GetMainWindowParts();
QRVN_UIEXTENSIONS_EXPORT void SetMainWindowParts(IMainWindowParts* parts);
