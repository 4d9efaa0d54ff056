// OwnerOnlyModes: the program's private files stay its user's. The database, its copies and backups are
// made 0600 and the folders of the data and the logs 0700: the engine and the file functions make files
// 0660 or 0644 in folders of 0755, which on a system whose users share a group opens every private item
// and the logs' paths and names to the group. Only files and folders of the current user are changed.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

// Takes the group's and others' rights off the file or folder (the owner's stay: 0600, 0700) when it is the
// current user's and has any; logs the change with the old mode. true when it changed the mode. A missing
// path, a link or another user's file is left as it is (false).
QRVN_CORE_EXPORT bool MakeOwnerOnly(const CString& path);

// The start's check: the database file (a local one) and its folder when it is the default data folder,
// the default data folder, the log file and its folder when that lies below the user's home (a machine-wide
// one is shared by the users' logs). A looser mode is tightened and logged.
QRVN_CORE_EXPORT void CheckPrivateFileModes(const CString& databasePath, const CString& logPath);
