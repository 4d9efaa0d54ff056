// RichEditCommands: the names of the rich edit's commands (cmd::k...), which the build writes from
// RichEditCommands.inc into RichEditCommandNames.h (the names alone, rewritten only when a name or an id changes);
// RichEditCommandTable gives their rows (labels, tips, icons).
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/CommandRow.h"
#include "ui/richedit/RichEditCommandNames.h"
#include "ui/richedit/LibraryExport.h"

#include <span>

QRVN_UIRICHEDIT_EXPORT std::span<const CommandRow> RichEditCommandTable();
