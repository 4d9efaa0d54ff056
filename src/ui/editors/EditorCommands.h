// EditorCommands: the names of the item editors' commands (cmd::k...), which the build writes from
// EditorCommands.inc into EditorCommandNames.h (the names alone, rewritten only when a name or an id changes);
// EditorCommandTable gives their rows (labels, tips, icons).
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/CommandRow.h"
#include "ui/editors/EditorCommandNames.h"
#include "ui/editors/LibraryExport.h"

#include <span>

QRVN_UIEDITORS_EXPORT std::span<const CommandRow> EditorCommandTable();
