// DbItemCategories: the categories stored for one item (E_CATEGORIES), in the calling frame
// (DbCallFrame.h); failures are thrown as CDbStatus* with the source position.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "procs/LibraryExport.h"

class CBaseObj;

// Replaces the item's category list by the stored one, in the order delivered; the first becomes the
// primary category. Without stored categories the list is empty and the primary category stays.
QRVN_PROCS_EXPORT void DbExec_E_CATEGORIES(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item);
