// IPendingReminderTarget: what the reminder reader needs of the reminder manager, which keeps the list
// of pending reminders: a place for each new entry and the number it holds (for the log). The reminder
// manager implements it; the reader never sees the manager itself.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "procs/LibraryExport.h"

#include <cstdint>

// One reminder that is due: the item (kind 3 event or 6 task), where it lies, the occurrence it belongs
// to and when it falls due, and the item's name. A new entry holds zeros and an empty name.
struct QRVN_PROCS_EXPORT tagPENDINGREMINDERINFO {
    int32_t kind = 0;
    int32_t uid = 0;
    int32_t folderUid = 0;
    int32_t categoryUid = 0;
    int64_t value = 0;
    COleDateTime instanceDate = COleDateTime(0.0);
    COleDateTime reminderTime = COleDateTime(0.0);
    CString name;
};

class QRVN_PROCS_EXPORT IPendingReminderTarget {
public:
    virtual ~IPendingReminderTarget() = default;
    // Takes ownership of the entry.
    virtual void AddPending(tagPENDINGREMINDERINFO* entry) = 0;
    virtual int GetPendingCount() const = 0;
};
