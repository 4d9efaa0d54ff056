// MainWindowIcons: the pictures of the main window's commands on the ribbon, the quick access tool bar,
// the application menu and the status bar.
#pragma once

#include "ui/common/CCommandIcons.h"
#include "ui/mainframe/LibraryExport.h"

#include <span>

// The table, one entry per command (the tests check every name against the installed theme).
QRVN_UIMAINFRAME_EXPORT std::span<const CommandIcon> MainWindowCommandIcons();
// Registers the table with the visual manager's command pictures (idempotent).
QRVN_UIMAINFRAME_EXPORT void RegisterMainWindowCommandIcons();

// The program's icon (the window class's and the window's own).
constexpr UINT kProgramIcon = 201;
