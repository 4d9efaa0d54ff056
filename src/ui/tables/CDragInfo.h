// CDragInfo: the one drag of table items under way in the program, held in a process-wide pointer from
// the start of the drag to its drop or its end. It names the source table (type, window, user), points
// at the source's dragged visual items (owned by the source table, which must not delete them while
// the drag lives) and owns one CDragObjInfo per distinct dragged occurrence: what the tables, the views
// and the navigation pane read when items are dropped on them. Only "QRVN_DD_Table" with the count of
// selected items travels in the drag's data object; everything else is read from here.
//
// While a record lives, change notifications of the database are held back when a hold was given
// (HoldNotifications); deleting the record releases that hold, so it is released exactly once whatever
// way the drag ends. User-interface thread only.
#pragma once

#include "items/views/CBaseVisualItem.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "ui/tables/LibraryExport.h"

#include <memory>
#include <vector>

class CItemObjMan;
class ReleaseRefreshLock;

// The flags of a drag object.
namespace dragflag {
constexpr DWORD kRecurring = 0x1;
constexpr DWORD kOccurrence = 0x2;
constexpr DWORD kCalendarItem = 0x4;
constexpr DWORD kCompleted = 0x8;
constexpr DWORD kHasNotes = 0x1000;
constexpr DWORD kAllDay = 0x2000;
constexpr DWORD kSpansDays = 0x4000;
constexpr DWORD kReminder = 0x8000;
constexpr DWORD kLocked = 0x10000;
constexpr DWORD kNoModify = 0x20000;
constexpr DWORD kNoInPlaceChange = 0x100000;
constexpr DWORD kHasAttachments = 0x200000;
constexpr DWORD kFromTable = 0x800000;  // always set by the tables
constexpr DWORD kAlwaysSet = 0xC00000;
} // namespace dragflag

// The drag kinds.
namespace dragkind {
constexpr int kMouse = 5;  // a mouse drag out of a table through the drag loop
// The calendar tables' edge drags inside one table, named by the edge pressed (the tables' hit codes),
// which collect their objects at once.
constexpr int kBarStartEdge = 7;    // the start edge of an all-day or multi-day bar
constexpr int kBarEndEdge = 8;      // its end edge
constexpr int kTimedStartEdge = 20; // the start edge of a timed event
constexpr int kTimedEndEdge = 21;   // its end edge
inline bool IsInsideTable(int kind)
{
    return kind == kBarStartEdge || kind == kBarEndEdge || kind == kTimedStartEdge || kind == kTimedEndEdge;
}
} // namespace dragkind

// One dragged item occurrence.
class QRVN_UITABLES_EXPORT CDragObjInfo {
public:
    CDragObjInfo() = default;
    // The occurrence the drawn item shows; today is where a task without dates starts.
    CDragObjInfo(const CBaseVisualItem& item, const COleDateTime& today);
    virtual ~CDragObjInfo() = default;

    // 3 event, 4 contact, 5 note, 6 task; 0 for anything else.
    virtual int GetItemType() const;
    virtual BYTE GetAvailability() const { return m_availability; }

    // The drag flags of a drawn item (0x4 for a calendar item, the mapped item flags, and 0xC00000).
    static DWORD DragFlagsOf(const CBaseVisualItem& item);
    bool HasFlags(DWORD mask) const { return (m_flags & mask) != 0; }

    int m_kind = 0;
    int m_uid = 0;
    int m_folderUid = 0;
    UINT m_categoryUid = 0;
    COleDateTime m_occurrenceStart;
    FILETIME m_modified{};
    DWORD m_flags = 0;
    DWORD m_spare = 0;
    // Where the item lies in time: a calendar item's start and length; a task row's start and due date
    // (today and one day without a due date, the day before the due date without a start date).
    COleDateTime m_start;
    COleDateTimeSpan m_span;
    COleDateTime m_completed;  // a completed task's completion date, else zero
    CString m_text;
    CString m_location;
    CString m_thirdText;
    CString m_spareText;
    int m_spareValue = 0;
    BYTE m_display1 = 0;
    BYTE m_display2 = 255;
    BYTE m_availability = 0;
};

class QRVN_UITABLES_EXPORT CDragInfo {
public:
    CDragInfo();
    virtual ~CDragInfo();
    CDragInfo(const CDragInfo&) = delete;
    CDragInfo& operator=(const CDragInfo&) = delete;

    // The drag under way, or null.
    static CDragInfo* GetCurrent();
    // Makes a new record the current one (a record still there is deleted first).
    static CDragInfo* Begin();
    // Deletes the current record, releasing its notification hold.
    static void End();

    // Holds back the manager's change notifications until the record goes (once; null does nothing).
    void HoldNotifications(CItemObjMan* items);
    bool HoldsNotifications() const { return m_hold != nullptr; }

    // Rebuilds the drag objects: one per distinct occurrence of the dragged items, in their order.
    // False when memory ran out (the objects made so far stay).
    BOOL CollectObjects(const COleDateTime& today);
    int GetObjectCount() const { return m_objects.GetSize(); }
    CDragObjInfo* GetObject(int index) const { return m_objects.GetAt(index); }

    int m_nStartIndex = -1;
    int m_nCurrentIndex = 0;
    int m_nDragKind = 0;
    BOOL m_bDropHandled = FALSE;
    int m_nSourceTableType = -1;
    HWND m_hSourceWnd = nullptr;
    CString m_strUserName;
    std::vector<CBaseVisualItem*> m_draggedItems;
    COwningPtrArray<CDragObjInfo> m_objects;

private:
    std::unique_ptr<ReleaseRefreshLock> m_hold;
};
