// FirebirdRoot: the engine root folder the client library reads its configuration, plug-ins, character
// sets and messages from. The program keeps a private root (its own firebird.conf and plugins.conf,
// links to the system's engine) and points FIREBIRD at it before the first client call, since the
// client reads the variable once when it first starts.
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"

// Names the root folder to use. Has effect only before the first EnsureFirebirdRoot; an empty folder
// withdraws an earlier choice.
QRVN_DB_EXPORT void ConfigureFirebirdRoot(const CString& folder);

// Sets FIREBIRD once per process, before any client call: the configured folder when there is one,
// else FIREBIRD as the environment already has it, else the root the build prepared. Every wrapper
// that attaches calls it; calling it again changes nothing.
QRVN_DB_EXPORT void EnsureFirebirdRoot();

// The folder FIREBIRD names after EnsureFirebirdRoot.
QRVN_DB_EXPORT CString GetFirebirdRoot();
