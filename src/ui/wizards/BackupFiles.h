// BackupFiles: what the backup and restore dialogs share: the profile section, the default backup folder
// (made when missing), the entries that remember a database's last backup, and the file dialog over a
// backup file.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/wizards/LibraryExport.h"

namespace backupfiles {

constexpr const char16_t* kSection = u"Backup";

// The data folder's "Backup", made when missing (a failure other than "already exists" is logged).
QRVN_UIWIZARDS_EXPORT CString DefaultBackupFolder();
// The path of the database's last backup ("<key>-b"), empty when none.
QRVN_UIWIZARDS_EXPORT CString LastBackupOf(const CString& databasePath);
// Remembers the backup as the database's last one ("<key>" the database, "<key>-b" the backup).
QRVN_UIWIZARDS_EXPORT void RememberBackup(const CString& databasePath, const CString& backupPath);
// Without double quotes, blanks and tabs at both ends.
QRVN_UIWIZARDS_EXPORT CString TrimPath(const CString& text);
// The open-file dialog over "Quorvane Backup (*.fbk)": the text names the proposed file, or a folder to
// start in; initialFolder is where to start otherwise. True with the chosen path in text; a failing
// dialog is told (14 or 123).
QRVN_UIWIZARDS_EXPORT bool BrowseForBackupFile(HWND owner, const CString& initialFolder, const CString& defaultExtension,
                                               DWORD flags, CString& text);

} // namespace backupfiles
