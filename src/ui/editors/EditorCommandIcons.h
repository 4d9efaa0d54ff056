// EditorCommandIcons: the pictures and texts of the editors' commands: the desktop's symbolic icons
// for the format, clipboard and item commands, and each command's "description\nlabel" text.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/common/CCommandIcons.h"
#include "ui/editors/LibraryExport.h"

#include <span>

QRVN_UIEDITORS_EXPORT std::span<const CommandIcon> EditorCommandIcons();
// Registers the table with the visual manager's command pictures (idempotent).
QRVN_UIEDITORS_EXPORT void RegisterEditorCommandIcons();
// The command's tooltip and label ("description\nlabel"), empty for a command without one.
QRVN_UIEDITORS_EXPORT CString EditorCommandText(UINT id);
// The ribbon label with its key tip ("Save && Close\nc"), as the editors' or the rich edit's table
// words it; empty for a command without one.
QRVN_UIEDITORS_EXPORT const char16_t* EditorRibbonLabel(UINT id);
// The label part alone (after the line break, "&&" shown as "&").
QRVN_UIEDITORS_EXPORT CString EditorCommandLabel(UINT id);
