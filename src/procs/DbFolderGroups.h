// DbFolderGroups: the statement functions of the navigation pane's folder groups: create, rename, order
// and remove a group of the connection's user, place a folder in a group, and store the user's expanded
// state of a group (I_FOLDERGROUP, U_FOLDERGROUP, M_FOLDERGROUP, M_FOLDER2GROUP, D_FOLDERGROUP,
// IU_FOLDERGROUPU_EXPAND), in the calling frame (DbCallFrame.h): the caller's connection and open write
// transaction first, failures thrown as CDbStatus* with the source position. The caller commits.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CDbFolderGroupObj.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

// Creates the group (its name cut to 255 characters, its section type) and gives it the new uid. A name
// that one of the user's groups of the section has is no fault: the group is left unsaved (its uid and
// the two further identifiers 0) and the call returns normally, so that the caller can say so.
QRVN_PROCS_EXPORT void DbExec_I_FOLDERGROUP(CDbDataBase* db, CDbTransaction* tr, CDbFolderGroupObj& group);
// Renames the stored group to its name.
QRVN_PROCS_EXPORT void DbExec_U_FOLDERGROUP(CDbDataBase* db, CDbTransaction* tr, const CDbFolderGroupObj& group);
// Places the group right after the group precedingUid of its section (0: first; sent as 0).
QRVN_PROCS_EXPORT void DbExec_M_FOLDERGROUP(CDbDataBase* db, CDbTransaction* tr, int groupUid, int precedingUid);
// Places the folder in the group right after the group's folder precedingUid (0: first). A folder that the
// group does not hold moves there with its check mark out of the group fromGroupUid (0: out of the one
// other group of the user's in the section that holds it, when only one does); a folder that no such group
// gives up joins the group unchecked.
QRVN_PROCS_EXPORT void DbExec_M_FOLDER2GROUP(CDbDataBase* db, CDbTransaction* tr, int folderUid, int precedingUid,
                                             int groupUid, int fromGroupUid = 0);
// Removes the group: its system folders return to the section's own group, its other folders go into the
// user's Deleted Items folder.
QRVN_PROCS_EXPORT void DbExec_D_FOLDERGROUP(CDbDataBase* db, CDbTransaction* tr, int groupUid);
// The user's expanded state of the group (any non-zero value sends 1).
QRVN_PROCS_EXPORT void DbExec_IU_FOLDERGROUPU_EXPAND(CDbDataBase* db, CDbTransaction* tr, int groupUid, int expanded);
