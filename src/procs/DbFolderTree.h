// DbFolderTree: the readers of the connection user's folder tree (E_FOLDERTREE) and of his folder groups
// in the navigation pane (E_FOLDERGROUPS), in the calling frame (DbCallFrame.h): the caller's connection
// and open transaction first, failures thrown as CDbStatus* with the source position. Both bind the
// connection's user name and clear their storage before they fill it, so a failure part-way leaves a
// partly filled storage that the caller discards by loading again.
#pragma once

#include "db/CDbDataBase.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "db/CDbTransaction.h"
#include "items/CDbTreeFolderStorage.h"
#include "procs/LibraryExport.h"

// Refills the tree and stamps it with the local time now. Rows arrive parents first: a root (PARENT 0)
// becomes a top-level entry; a folder whose parent has not been delivered is logged and skipped. A
// folder of type 7 is held as a folder of type 4 (kind 13, second id = its parent); the folders of types
// 8 and 9 may occur once each, a second one fails the load with 0x80040552. A folder without settings
// of the user gets the defaults (30 minutes, one reminder 15 minutes before); a duration outside 0..720
// minutes is clamped unless the folder is all-day. Event folders (type 3) get their default reminder
// times. The user's default folders of types 3 to 7 are recorded in the storage.
QRVN_PROCS_EXPORT void DbExec_E_FOLDERTREE(CDbDataBase* db, CDbTransaction* tr, CDbTreeFolderStorage& tree);

// Refills the groups and their folders in the order delivered. A hidden group is left out (its folders
// are still listed); a folder of type 7 must be in the tree (loaded in the same transaction) and is held
// as a folder of type 4 whose second id is its parent in the tree, otherwise it is logged and skipped.
QRVN_PROCS_EXPORT void DbExec_E_FOLDERGROUPS(CDbDataBase* db, CDbTransaction* tr, const CDbTreeFolderStorage& tree,
                           CDbFolderGroupObjStorage& groups);
