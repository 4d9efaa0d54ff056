// CDbTaskFamily: the task operations of a session: the save of one task or of the two an edit produced, the
// insert the item writer calls, and the deletes (whole or one occurrence).
// CDbManager's functions of the same names delegate here (CDbManager.h says what each does); the
// family keeps no state of its own, so a caller makes one over the session where it needs it.
#pragma once

#include "platform/base/PlatformTypes.h"

class CDbManager;
class CDbTransaction;
class COleDateTime;
class CTaskObj;

class CDbTaskFamily {
public:
    explicit CDbTaskFamily(CDbManager& session) : m_session(session) {}

    HRESULT InsertTask(CDbTransaction* tr, CTaskObj* task);
    HRESULT SaveTask(CTaskObj& task, DWORD fieldMask, DWORD changeFlags, CTaskObj* secondTask, DWORD secondFieldMask,
                     DWORD secondChangeFlags);
    void SaveTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags);
    void InsertTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags);
    void UpdateTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags);
    HRESULT DeleteTask(CTaskObj& task, const COleDateTime& occurrence, BOOL oneOccurrence, BOOL forGood);
    void DeleteTaskIn(CDbTransaction& tr, CTaskObj& task, const COleDateTime& occurrence, BOOL oneOccurrence,
                      BOOL forGood, BOOL passThrough);
    void DeleteTaskOccurrenceIn(CDbTransaction& tr, CTaskObj& task, const COleDateTime& occurrence, BOOL forGood,
                                BOOL passThrough);

private:
    CDbManager& m_session;
};
