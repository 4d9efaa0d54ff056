// CKeptReminderStates: the reminder states of a subscribed calendar folder's events, kept while an
// update removes the events and imports the calendar again, so that each re-imported event takes the
// state its former copy had. Names the user whose reminders they are and the folder being updated.
#pragma once

#include "items/CReminderInfo.h"
#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <vector>

class CEventObj;

class QRVN_ITEMS_EXPORT CKeptReminderStates {
public:
    // Keeps the event's reminder part under its identifier and content checksum.
    void Keep(const CEventObj& event);
    // The first kept state with the checksum that no event took yet, now taken; null when none.
    const CReminderInfo* Take(DWORD crc);

    int GetCount() const { return int(m_states.size()); }
    const CReminderInfo& GetAt(int index) const { return m_states.at(size_t(index)); }

    CString m_userName;
    int m_folderUid = 0;

private:
    std::vector<CReminderInfo> m_states;
};
