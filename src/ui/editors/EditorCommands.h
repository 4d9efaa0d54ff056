// EditorCommands: the names of the item editors' commands (cmd::k...), generated from EditorCommands.inc;
// EditorCommandTable gives their rows (labels, tips, icons).
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/CommandRow.h"
#include "ui/editors/LibraryExport.h"

#include <span>

namespace cmd {
#define QRVN_COMMAND(id, name, label, tip, icon, art, viewFirst) inline constexpr UINT name = id;
#define QRVN_COMMAND_ALSO(name, label, tip, icon, art)
#include "ui/editors/EditorCommands.inc"
#undef QRVN_COMMAND_ALSO
#undef QRVN_COMMAND
} // namespace cmd

QRVN_UIEDITORS_EXPORT std::span<const CommandRow> EditorCommandTable();
