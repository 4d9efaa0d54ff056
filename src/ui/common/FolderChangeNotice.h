// FolderChangeNotice: the word that the folder list changed (a folder deleted, moved or read again),
// sent to every top-level window of the program; the item editors hear it and check that their
// item's folder still exists (an editor of a stored item whose folder went away closes).
#pragma once

#include "platform/window/MessageCore.h"
#include "ui/common/LibraryExport.h"

// The registered message the windows hear (no arguments).
QRVN_UICOMMON_EXPORT UINT FoldersChangedMessage();
// Sends the message to every top-level window; a window closing while it is told does no harm.
QRVN_UICOMMON_EXPORT void NotifyFoldersChanged();
