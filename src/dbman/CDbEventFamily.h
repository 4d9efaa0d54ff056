// CDbEventFamily: the event operations of a session: the saves of an event, of an occurrence and of the reminder
// state, the update the item writer calls, and the deletes (whole, one occurrence, from an occurrence on).
// CDbManager's functions of the same names delegate here (CDbManager.h says what each does); the
// family keeps no state of its own, so a caller makes one over the session where it needs it.
#pragma once

#include "dbman/CDbManagerBase.h"
#include "dbman/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CDbManager;
class CBaseObj;
class CDbDataBase;
class CDbTransaction;
class CEventInstance;
class CEventObj;
class COleDateTime;

// The event's own row in an insert on any session's connection (the synchronization's too): an event
// that no user may see (not shared with all, no users once prepared) is refused with 0x800405C3, else
// it is written (I_EVENT) with steps.modifier as its modifier and leaves its stored time in the event.
QRVN_DBMAN_EXPORT void SetEventInsertSteps(ItemSaveSteps& steps, CDbDataBase& db, CEventObj& event);
// One stored exception of an event on any session's connection: the occurrence's row (I_EVENTX with the
// change words given, stamped by the modifier given, null: the connection's user; the synchronization passes
// its "#" name, so that its writes are not taken for the user's) and its change-log row for that occurrence.
// Throws CDbStatus* on failure.
QRVN_DBMAN_EXPORT void WriteEventExceptionIn(CDbDataBase& db, CDbTransaction& tr, CEventObj& event,
                                             CEventInstance& exception, DWORD fieldMask, DWORD changeFlags,
                                             const CString* modifier = nullptr);

class CDbEventFamily {
public:
    explicit CDbEventFamily(CDbManager& session) : m_session(session) {}

    HRESULT SaveEvent(CEventObj& event, const COleDateTime& occurrence, BOOL occurrenceFlag, DWORD fieldMask,
                      DWORD changeFlags, CEventObj* second, DWORD secondFieldMask, DWORD secondChangeFlags);
    void SaveEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, BOOL occurrenceFlag,
                     DWORD fieldMask, DWORD changeFlags);
    void InsertEventIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags);
    void InsertExceptionsIn(CDbTransaction& tr, CEventObj& event, DWORD, DWORD changeFlags);
    void UpdateEventIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags);
    void SaveOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, DWORD fieldMask,
                          DWORD changeFlags);
    void RestoreOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, DWORD fieldMask,
                             DWORD changeFlags);
    HRESULT UpdateEvent(CDbTransaction* tr, CEventObj* event, const COleDateTime* occurrence);
    HRESULT SaveReminderState(CBaseObj& item);
    void SaveReminderStateIn(CDbTransaction& tr, CBaseObj& item);
    HRESULT DeleteEvent(CEventObj& event, const COleDateTime& occurrence, BOOL oneOccurrence, BOOL fromThisOn,
                        BOOL forGood);
    void DeleteEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, BOOL oneOccurrence,
                       BOOL fromThisOn, BOOL forGood, BOOL passThrough);
    void DeleteEventOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence);
    void DeleteEventFromDateIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence);

private:
    CDbManager& m_session;
};
