// CDbEventFamily: the event operations of a session: the saves of an event, of an occurrence and of the reminder
// state, the update the item writer calls, and the deletes (whole, one occurrence, from an occurrence on).
// CDbManager's functions of the same names delegate here (CDbManager.h says what each does); the
// family keeps no state of its own, so a caller makes one over the session where it needs it.
#pragma once

#include "platform/base/PlatformTypes.h"

class CDbManager;
class CBaseObj;
class CDbTransaction;
class CEventObj;
class COleDateTime;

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
