// DbFolderReminderValues: the default reminder times of a folder (FOLDER_REMINDER_VALUES), a direct table
// query in the calling frame (DbCallFrame.h). The values are shared by every user of the database and
// kept under the user name "DBA".
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CDbTreeFolderElem.h"
#include "procs/LibraryExport.h"

// Appends the folder's reminder spans (days before the start), shortest first. Throws CDbStatus*.
QRVN_PROCS_EXPORT void DbExec_FOLDER_REMINDER_VALUES(CDbDataBase* db, CDbTransaction* tr, int folderUid, ReminderSpanArray& spans);
