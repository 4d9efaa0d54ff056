// DetailsCommands: the names of the details controls' commands (cmd::k...), which the build writes from
// DetailsCommands.inc into DetailsCommandNames.h; DetailsCommandTable gives their rows.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/CommandRow.h"
#include "ui/details/DetailsCommandNames.h"
#include "ui/details/LibraryExport.h"

#include <span>

QRVN_UIDETAILS_EXPORT std::span<const CommandRow> DetailsCommandTable();
