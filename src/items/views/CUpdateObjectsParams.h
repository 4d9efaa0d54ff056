// CUpdateObjectsParams: the announcement that items changed, which the application passes to the main
// window, the search results, the reminders and the editors. It owns copies of the changed items and
// deletes them with itself. An announcement without items is never passed on (IsWorthBroadcasting).
#pragma once

#include "items/CBaseObj.h"
#include "items/views/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"

// The operation codes of the announcements the tables and views send or test.
namespace updateop {
constexpr int kSaved = 2;           // saved by an editor or by in-place editing
constexpr int kMovedToDeleted = 3;  // moved into a folder marked deleted
constexpr int kReminderState = 5;   // only the reminder state changed: the views redraw the items' state
constexpr int kDragCopied = 11;
constexpr int kDragMoved = 12;
constexpr int kCopiedToFolder = 16;
constexpr int kMovedToFolder = 17;
} // namespace updateop

class QRVN_ITEMVIEWS_EXPORT CUpdateObjectsParams {
public:
    CUpdateObjectsParams(int operation, int notifyReminders, int notifyEditors)
        : m_operation(operation), m_notifyReminders(notifyReminders), m_notifyEditors(notifyEditors)
    {
    }
    CUpdateObjectsParams(const CUpdateObjectsParams&) = delete; // the items are owned
    CUpdateObjectsParams& operator=(const CUpdateObjectsParams&) = delete;
    virtual ~CUpdateObjectsParams() = default;

    // Whether the announcement names any item: one that names none tells nobody anything.
    bool IsWorthBroadcasting() const { return !m_items.IsEmpty(); }

    int m_operation;
    int m_notifyMainWindow = 1;
    int m_notifySearch = 1;
    int m_notifyReminders;
    int m_notifyEditors;
    int m_notifyOpenEditors = 1;
    int m_notifySync = 0;
    COwningPtrArray<CBaseObj> m_items; // owned copies of the changed items
};
