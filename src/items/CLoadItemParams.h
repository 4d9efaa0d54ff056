// CLoadItemParams: a request to load or open one item: the item (not owned), the occurrence of a
// recurring item to open (0 for none) and a flag, with its negation kept beside it for the readers
// that ask the other way round.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"

#include <cstdint>

class CBaseObj;

class QRVN_ITEMS_EXPORT CLoadItemParams {
public:
    // Everything 0, the negated flag 1.
    CLoadItemParams() = default;
    CLoadItemParams(DATE occurrenceDate, CBaseObj* item, int flag);
    CLoadItemParams(DATE occurrenceDate, CBaseObj* item, int flag, CBaseObj* secondItem, intptr_t value);
    CLoadItemParams(const CLoadItemParams&) = default;
    CLoadItemParams& operator=(const CLoadItemParams&) = default;
    virtual ~CLoadItemParams();

    int GetFlag() const { return m_flag; }
    // The two values hold the modification time the caller last saw (low and high part of a local
    // file time, 0 for none); the loads for editing flag an item changed since then.
    FILETIME GetKnownModified() const { return FILETIME{DWORD(m_value1), DWORD(m_value2)}; }
    // Keeps the negated flag in step.
    void SetFlag(int flag);
    // Asks for the occurrence whose reminder is due instead of the one of the occurrence date (the
    // record's last value; no request of the program's windows sets it so far).
    bool AsksForDueReminder() const { return m_reminderDue != 0; }
    void SetAsksForDueReminder(bool due) { m_reminderDue = due ? 1 : 0; }

    DATE m_occurrenceDate = 0;      // the occurrence of a recurring item; 0 none
    CBaseObj* m_item = nullptr;     // not owned
    int m_value1 = 0;
    int m_value2 = 0;
    CBaseObj* m_secondItem = nullptr; // not owned
    intptr_t m_value = 0;

private:
    int m_flag = 0;
    int m_notFlag = 1; // always !m_flag
    int m_reminderDue = 0;
};
