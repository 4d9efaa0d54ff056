// MainCommands: the names of the main window's commands (cmd::kDayView ...), which the build writes from
// MainCommands.inc into MainCommandNames.h (the names alone, rewritten only when a name or an id changes);
// MainCommandTable gives their rows (labels, tips, icons, routing).
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/CommandRow.h"
#include "ui/extensions/MainCommandNames.h"
#include "ui/extensions/LibraryExport.h"

#include <span>

QRVN_UIEXTENSIONS_EXPORT std::span<const CommandRow> MainCommandTable();
