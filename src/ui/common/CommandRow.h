// CommandRow: one row of a library's command table (its *Commands.inc, an X-macro list of
// QRVN_COMMAND(id, name, label, tip, icon, art, viewFirst)): the command's id, the name of its constant
// in `cmd::`, the label with its key tip after a line break ("Day\nd"), the tip text ("description\n
// title"), the desktop icon's freedesktop name or, where none fits, the program's own art by resource
// id, and whether the main window lets the active view answer it before the focused window. Null
// texts mean none. A library's table is the one place its command ids are written; the ribbons, the
// icon registry and the main window's routing read it.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/common/LibraryExport.h"

#include <span>

struct CommandRow {
    UINT id = 0;
    const char16_t* name = nullptr;
    const char16_t* label = nullptr;
    const char16_t* tip = nullptr;
    const char16_t* icon = nullptr;
    UINT art = 0;
    bool viewFirst = false;
};

// The row of the id, null when the table has none.
QRVN_UICOMMON_EXPORT const CommandRow* FindCommandRow(std::span<const CommandRow> table, UINT id);
// The label of the id without its key tip, "&&" left as written; empty without a row or a label.
QRVN_UICOMMON_EXPORT CString CommandLabelText(std::span<const CommandRow> table, UINT id);
// Registers the rows that have a picture with the visual manager's command pictures (idempotent).
QRVN_UICOMMON_EXPORT void RegisterCommandIcons(std::span<const CommandRow> table);
