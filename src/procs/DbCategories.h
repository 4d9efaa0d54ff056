// DbCategories: the statement functions of the master category list (the MCATEGORIES rows with each
// user's display settings in MCATEGORIESU), in the calling frame (DbCallFrame.h): the caller's connection
// and open transaction first, failures thrown as CDbStatus* with the source position. Times cross as UTC
// in the database and local time in memory.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

class CCategoryMan;
class CCategoryObj;

// The item kinds a category applies to when none is chosen: contacts, events and tasks, not notes.
constexpr DWORD kDefaultCategoryKinds = 0xB000;

// Refills the manager with the categories the user sees and stamps it with the local time now. The
// user's colours, sound settings and show-default flag are taken only where he has his own settings of
// a category; the sound file comes from the profile ("Sound", then "Sound\<user>", by category name).
// Memory running out while a category is added stops the load with 0x8007000E.
QRVN_PROCS_EXPORT void DbExec_E_MCATEGORIES(CDbDataBase* db, CDbTransaction* tr, CCategoryMan& categories, const CString& user);

// Inserts (uid 0) or updates the category with the connection user's display settings; a category
// without any item kind first gets kDefaultCategoryKinds. The stored uid, the four orders and the
// modification time come back into the record. A name that another category has fails with 0x800405C6
// (tolerated in the thrown status) and leaves the record as it was; only the name does (two users adding
// different categories at once both succeed). secondId is passed on as UIDD.
QRVN_PROCS_EXPORT void DbExec_IU_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, CCategoryObj& category, int secondId);

// Deletes the category. A failure raised by the procedure itself is logged once, with the engine's text.
QRVN_PROCS_EXPORT void DbExec_D_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, int categoryUid);

// Moves the category in the order of the item kind (3 events, 4 contacts, 5 notes, 6 tasks) to just
// before the target category (0: behind the last); its new order and modification time come back into
// the record. Another kind fails with 0x80040552; a unique-key violation with 0x800405C6.
QRVN_PROCS_EXPORT void DbExec_M_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, CCategoryObj& category, int targetUid, int itemKind);

// Numbers the categories of the item kind alphabetically (the hidden ones keep their places behind, or,
// with withHidden, are sorted among the visible ones).
QRVN_PROCS_EXPORT void DbExec_ST_MCATEGORIES(CDbDataBase* db, CDbTransaction* tr, int itemKind, bool withHidden = false);
