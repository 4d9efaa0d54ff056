// MainWindowOpener: the program's side of the main window: the host it asks about the session, the
// hidden frame and the folder tree, and the opener the hidden frame's Restore Window runs (it makes
// the main window when there is none and shows it in place).
#pragma once

#include "app/LibraryExport.h"

class CApp;
class CMainFrame;
class CMainWnd;

// Lets the hidden frame open the main window on Restore Window.
QRVN_APP_EXPORT void InstallMainWindowOpener(CApp& app, CMainFrame& frame);
// The program has ended: its main window's host and parts go, with the pads they installed.
QRVN_APP_EXPORT void RemoveMainWindowOpener();
// The program ends: the main window, when open, saves its state and goes.
QRVN_APP_EXPORT void TakeDownMainWindow();
// The program's main window while it exists (also while it is minimized), else null.
QRVN_APP_EXPORT CMainWnd* GetOpenMainWindow();
