// IItemWriter: the item writer of a database session, what an import or a synchronization run needs
// to put items into the database in a transaction of its own. Each call runs in the caller's
// transaction and throws CDbStatus* on failure (the caller's transaction then rolls back or goes on, as
// the caller decides). The program's database manager writes every kind; the synchronization's writes
// events only and answers the other inserts with 0 without writing.
#pragma once

#include "dbman/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;
class CContactObj;
class CDbTransaction;
class CEventObj;
class CNoteObj;
class CTaskObj;
class COleDateTime;

class QRVN_DBMAN_EXPORT IItemWriter {
public:
    // Completes and checks an item before it is written (the owner and user rules, the folder).
    virtual HRESULT PrepareItemForSave(CBaseObj& item, int fieldMask, int changeFlags) = 0;
    virtual HRESULT InsertContact(CDbTransaction* tr, CContactObj* contact) = 0;
    // Stores a new event whole; of a stored one only the occurrence's exception.
    virtual HRESULT UpdateEvent(CDbTransaction* tr, CEventObj* event, const COleDateTime* occurrence) = 0;
    virtual HRESULT InsertNote(CDbTransaction* tr, CNoteObj* note) = 0;
    virtual HRESULT InsertTask(CDbTransaction* tr, CTaskObj* task) = 0;

protected:
    ~IItemWriter() = default;
};
