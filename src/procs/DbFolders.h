// DbFolders: the statement functions of folders: create, rename, move and delete one (I_FOLDER, U_FOLDER,
// M_FOLDER, D_FOLDER), store the signed-on user's settings of one and his default folder of a type
// (IU_FOLDERU, IU_FOLDERU_EXPAND, IU_FOLDERDEFAULT), empty one (D_FOLDERCONTENT) and empty the deleted
// items for good (D_DELETEDITEMS), in the calling frame (DbCallFrame.h): the caller's connection and
// open write transaction first, failures thrown as CDbStatus* with the source position. The caller
// commits. Where a user is sent, it is the connection's.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CDbTreeFolderElem.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

// FLAGS of I_FOLDER: the folder mirrors a remote calendar (internet calendar, holidays, synchronization).
constexpr int kFolderCreateRemote = 16;
// How many numbered names a new folder tries before its taken name is reported (0x80040606).
constexpr int kMaxFolderRenames = 1000;
// FLAGS of D_FOLDER: removed for good rather than moved into the deleted items; asked by the
// synchronization set-up.
constexpr int kFolderDeletePermanently = 1;
constexpr int kFolderDeleteForSync = 16;
// FLAGS of D_FOLDERCONTENT, the reason of the caller: an internet calendar is loaded again, a synchronized
// folder is cleared.
constexpr int kFolderContentReload = 16;
constexpr int kFolderContentSyncClear = 256;

// Creates the folder described by the element under the parent (0: a top-level folder, sent as NULL),
// as the connection's user. A name that is taken is tried again as "Name (2)", "Name (3)" ... (the name
// cut so that the whole fits 255 characters) until the procedure takes it, at most kMaxFolderRenames
// times; the final name is then logged as a warning and becomes the element's name. The element's uid
// becomes the new folder's; a procedure that answers no uid (0 or NULL) is a fault, logged and thrown
// as 0x80040553, and the element keeps its name and uid.
QRVN_PROCS_EXPORT void DbExec_I_FOLDER(CDbDataBase* db, CDbTransaction* tr, int parentUid, CDbTreeFolderElem& folder, bool remote);
// Renames the folder (the name cut to 255 characters). A name that another folder of the same parent has
// is logged and thrown as 0x80040606 like any other failure; the caller rolls back.
QRVN_PROCS_EXPORT void DbExec_U_FOLDER(CDbDataBase* db, CDbTransaction* tr, int folderUid, const CString& name);
// Moves the folder under the new parent (0: to the top level, sent as NULL).
QRVN_PROCS_EXPORT void DbExec_M_FOLDER(CDbDataBase* db, CDbTransaction* tr, int folderUid, int parentUid);
// Deletes the folder: into the deleted items, or for good (its sub-folders and all their items with it)
// when permanently is set; the synchronization set-up sets forSync too (FLAGS 1, 16 or 17).
QRVN_PROCS_EXPORT void DbExec_D_FOLDER(CDbDataBase* db, CDbTransaction* tr, int folderUid, bool permanently, bool forSync);
// Removes every item of the folder for good; flags is the caller's reason (kFolderContent...), sent as
// it is.
QRVN_PROCS_EXPORT void DbExec_D_FOLDERCONTENT(CDbDataBase* db, CDbTransaction* tr, int folderUid, int flags);
// Empties the connection user's Deleted Items folder for good.
QRVN_PROCS_EXPORT void DbExec_D_DELETEDITEMS(CDbDataBase* db, CDbTransaction* tr);
// The connection user's expanded state of the folder (any non-zero value sends 1).
QRVN_PROCS_EXPORT void DbExec_IU_FOLDERU_EXPAND(CDbDataBase* db, CDbTransaction* tr, int folderUid, int expanded);
// Makes the folder the connection user's default folder of the folder type (the folder's own type).
QRVN_PROCS_EXPORT void DbExec_IU_FOLDERDEFAULT(CDbDataBase* db, CDbTransaction* tr, int folderType, int folderUid);

// Stores the connection user's settings of the element's folder: expanded state, display switches,
// default duration (whole minutes; NULL when there is none), colours (NULL for -1) and, for a calendar
// folder, the default reminder spans as whole minutes joined by "," ("15,1440"). A calendar folder
// without a background colour first takes the palette entry of the folder colour index (black with white
// text when the index names none) with the derived shades, kept in the element even when the statement
// fails; only after the statement succeeded does the index move on (and is written to the profile).
QRVN_PROCS_EXPORT void DbExec_IU_FOLDERU(CDbDataBase* db, CDbTransaction* tr, CDbTreeFolderElem& folder);

// SZ_STR of IU_FOLDERU: each valid span as whole minutes, joined by ",". A span of d days counts
// d * 1440 minutes after half a second is added away from zero, cut towards zero.
QRVN_PROCS_EXPORT CString FormatReminderMinutes(const ReminderSpanArray& spans);
// The whole minutes of a span by the same rule.
QRVN_PROCS_EXPORT int SpanToWholeMinutes(double days);
