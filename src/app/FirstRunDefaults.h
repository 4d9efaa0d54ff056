// FirstRunDefaults: the first start of the program for a user after an installation or an upgrade.
// The installer writes an opaque "Stamp" into the machine-wide install key; when it differs from the
// stamp last stored in the user's profile ("Common"/"Stamp"), the user's profile is seeded with the
// view, print, sound and window settings still missing, the database file is made sure of, the
// program is set to start with the desktop session and the install is recorded. A default is written
// only to a value that is absent, so nothing the user set is ever overwritten.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

// Called once at start-up, before the database is opened. 0 when there was nothing to do or all went
// well; the code of a failed database creation otherwise, and the user's stamp then stays old so the
// next start tries again.
QRVN_APP_EXPORT HRESULT ApplyFirstRunDefaults();

// Writes the text when the entry is absent (reading it with the default "0EEDBEEF" gives that
// default); true when written.
QRVN_APP_EXPORT bool WriteProfileTextIfAbsent(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
// The same for a number (absent: reading with the default 0x0EEDBEEF gives that default).
QRVN_APP_EXPORT bool WriteProfileIntIfAbsent(LPCWSTR section, LPCWSTR entry, int value);

// Undoes the start with the desktop session (the program is started for its uninstallation); 1.
QRVN_APP_EXPORT int RemoveAutostart();
