// AutostartEntry: "Load program on startup" as the desktop's session start knows it: the file
// $XDG_CONFIG_HOME/autostart/qrvn.desktop, whose Exec line names the program's file in double quotes.
// The entry counts as the program's only when that line is exactly the program's quoted path (an entry
// naming another file, or the path without quotes, is not ours).
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/options/LibraryExport.h"

#include <string>

namespace autostart {

QRVN_UIOPTIONS_EXPORT std::string EntryPath();
// Whether the entry starts this program (the quoted path compared without regard to case).
QRVN_UIOPTIONS_EXPORT bool IsSet(const CString& programPath);
// Writes the entry; 0 or the failure as a result code (the system error as HRESULT_FROM_WIN32).
QRVN_UIOPTIONS_EXPORT HRESULT Write(const CString& programPath);
// Removes the entry; a missing one counts as removed. 0 or the failure's code.
QRVN_UIOPTIONS_EXPORT HRESULT Remove();

} // namespace autostart
