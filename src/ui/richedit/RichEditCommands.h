// RichEditCommands: the names of the rich edit's commands (cmd::k...), generated from RichEditCommands.inc;
// RichEditCommandTable gives their rows (labels, tips, icons).
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/CommandRow.h"
#include "ui/richedit/LibraryExport.h"

#include <span>

namespace cmd {
#define QRVN_COMMAND(id, name, label, tip, icon, art, viewFirst) inline constexpr UINT name = id;
#include "ui/richedit/RichEditCommands.inc"
#undef QRVN_COMMAND
} // namespace cmd

QRVN_UIRICHEDIT_EXPORT std::span<const CommandRow> RichEditCommandTable();
