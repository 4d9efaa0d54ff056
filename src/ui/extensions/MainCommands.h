// MainCommands: the names of the main window's commands (cmd::kDayView ...), generated from
// MainCommands.inc; MainCommandTable gives their rows (labels, tips, icons, routing).
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/CommandRow.h"
#include "ui/extensions/LibraryExport.h"

#include <span>

namespace cmd {
#define QRVN_COMMAND(id, name, label, tip, icon, art, viewFirst) inline constexpr UINT name = id;
#include "ui/extensions/MainCommands.inc"
#undef QRVN_COMMAND
} // namespace cmd

QRVN_UIEXTENSIONS_EXPORT std::span<const CommandRow> MainCommandTable();
