// CDbCategoryFamily: the category operations of a session: reload one, store, delete, move and unhide, and the
// stores an import makes in its own transaction.
// CDbManager's functions of the same names delegate here (CDbManager.h says what each does); the
// family keeps no state of its own, so a caller makes one over the session where it needs it.
#pragma once

#include "dbman/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CDbManager;
class CCategoryObj;
class CDbTransaction;

class QRVN_DBMAN_EXPORT CDbCategoryFamily {
public:
    explicit CDbCategoryFamily(CDbManager& session) : m_session(session) {}

    HRESULT LoadCategory(CCategoryObj& category);
    HRESULT SaveCategories(CCategoryObj& category, int secondId);
    HRESULT DeleteCategory(int categoryUid);
    HRESULT MoveCategory(CCategoryObj& category, int targetUid, int itemKind);
    HRESULT UnhideCategories(int itemKind);

    // In an import's own transaction: stores the category as it stands (IU_MCATEGORY), without the
    // lock of a user's save; secondId is passed on to the procedure. Throws CDbStatus* on failure.
    void WriteImportedCategoryIn(CDbTransaction& tr, CCategoryObj& category, int secondId);

private:
    CDbManager& m_session;
};
