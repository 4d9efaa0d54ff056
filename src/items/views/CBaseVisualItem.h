// CBaseVisualItem: the drawn record of one item occurrence in a table: its rectangle in the table's
// client coordinates (empty while not placed), who the item is (kind, folder, uid, name, modification
// time), which occurrence it shows (the start date and its status), how it is coloured (the primary
// category, its font index and colour), its date value (tasks: the due date), the item flags the table
// draws icons and styles from, the state flags the table keeps (selection, focus, hidden ...), its
// categories, and one cell per filled column (CBaseColumnField.h), owned by the record.
//
// Drawn calendar items (CCalendarVisualItem) and contact cards (CCardVisualItem) are records with more
// members. CreateVisualItem (ItemVisualItems.h) fills them for each item kind.
#pragma once

#include "items/CBaseColumnField.h"
#include "items/CCategoryContainer.h"
#include "items/CCategoryObj.h"
#include "items/views/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/dates/Clock.h"
#include "platform/base/CStringT.h"
#include "platform/base/MemoryBoundary.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"

class CBaseObj;
class CCategoryMan;

// The flag word of rows and drawn items. The tables read these bits, so they never change.
namespace rowflag {
constexpr DWORD kRecurring = 0x00000001;
constexpr DWORD kOccurrence = 0x00000002;        // tasks: a recurrence exception; events: a stored occurrence
constexpr DWORD kReminder = 0x00000004;
constexpr DWORD kReminderSnoozed = 0x00000008;   // always with kReminder
constexpr DWORD kAllDay = 0x00000010;
constexpr DWORD kSpansDays = 0x00000020;
constexpr DWORD kCrossesMidnight = 0x00000040;   // a timed event over midnight, shorter than a day
constexpr DWORD kContinuesEarlier = 0x00000080;  // a calendar piece continued from an earlier cell
constexpr DWORD kContinuesLater = 0x00000100;    // a calendar piece continued in a later cell
constexpr DWORD kHasNotes = 0x00000200;
constexpr DWORD kHasAttachments = 0x00000400;
constexpr DWORD kReadOnlyFolder = 0x00000800;
constexpr DWORD kLocked = 0x00001000;
constexpr DWORD kPrivate = 0x00002000;
constexpr DWORD kSharedWithAll = 0x00004000;
constexpr DWORD kSharedWithSeveral = 0x00008000;
constexpr DWORD kTaskDue = 0x00010000;
constexpr DWORD kTaskStart = 0x00020000;
constexpr DWORD kTaskCompleted = 0x00040000;
constexpr DWORD kTaskOverdue = 0x00080000;
constexpr DWORD kNoteOrContact = 0x01000000;     // every note and contact row
constexpr DWORD kEventOrTask = 0x05000000;       // every event and task row and item
constexpr DWORD kPast = 0x00400000;             // the occurrence lies in the past
} // namespace rowflag

// The state flags the tables set on their visual items.
namespace visualstate {
constexpr DWORD kFocused = 0x1;       // the table has the focus (set with kSelected on a selected item)
constexpr DWORD kSelected = 0x2;
constexpr DWORD kHidden = 0x4;        // not drawn, not hit (dragged items, rows of a collapsed group)
constexpr DWORD kNotPlaced = 0x8;     // no room in the layout; also: already handled by an item command
constexpr DWORD kRemove = 0x10;       // marked for removal
constexpr DWORD kNotPrinted = 0x20;
constexpr DWORD kCollapsed = 0x40;    // a collapsed group row
} // namespace visualstate

// The item type that stands for every type in the tables' queries.
constexpr int kAnyItemKind = 2;
// Half a second in days: two occurrence starts closer than this are the same.
constexpr double kSameOccurrenceDays = 5.787037037037037e-6;

class QRVN_ITEMVIEWS_EXPORT CBaseVisualItem : public RECT {
public:
    CBaseVisualItem() : RECT{0, 0, 0, 0} {}
    // Copies the record with clones of the other's cells (Copy).
    CBaseVisualItem(const CBaseVisualItem& other);
    CBaseVisualItem& operator=(const CBaseVisualItem&) = delete; // Copy says what it copies
    virtual ~CBaseVisualItem();

    // A new record of this record's own class with the same contents; the caller owns it.
    virtual CBaseVisualItem* Clone() const;
    virtual BOOL IsGroupItem() const { return FALSE; }
    virtual BOOL IsAgendaItem() const { return FALSE; }
    virtual BOOL IsCalendarItem() const { return FALSE; }
    virtual BOOL IsCardItem() const { return FALSE; }
    virtual BOOL IsReminderItem() const { return FALSE; }
    // Appends a cell and takes ownership; a null cell stands for one that could not be made. False
    // (and the cell deleted) when the array cannot grow.
    virtual bool AddField(CBaseColumnField* field);
    // The item's main text: the Full Name of a contact, the Title of an event, note or task, the Title
    // (Name) of anything else; empty when the record has no such cell.
    virtual CString GetDisplayText() const;

    // Takes the other record's values, cells cloned; nothing happens when other is this record.
    void Copy(const CBaseVisualItem& other);
    void RemoveAllFields() { m_fields.DeleteAll(); }
    // Whether both records show the same item occurrence: the same uid and start status, and either
    // both starts null (the item as a whole) or both valid and less than half a second apart. A record
    // with an invalid start is never the same, not even as itself.
    bool IsSameOccurrence(const CBaseVisualItem& other) const;
    bool IsSameOccurrence(int uid, const COleDateTime& start) const;
    // The cell's date, or the default when the record has no such cell.
    COleDateTime GetFieldDateTime(UINT fieldId, const COleDateTime& defaultDate) const;
    // The cell's text, or an empty text.
    CString GetFieldText(UINT fieldId) const;

    bool HasState(DWORD mask) const { return (m_state & mask) != 0; }
    bool IsRectEmpty() const { return left >= right || top >= bottom; }
    int Height() const { return bottom - top; }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    int GetFieldCount() const { return m_fields.GetSize(); }
    CBaseColumnField* GetFieldAt(int index) const { return m_fields.GetAt(index); }
    // The first cell of the column, or null.
    CBaseColumnField* FindField(UINT fieldId) const;

    // Takes the item's identity: kind, folder, uid, name and modification time, and its primary
    // category with that category's font index and colour (index -1 and no colour without the
    // category manager or when it does not hold the category).
    void TakeItemIdentity(const CBaseObj& item, const CCategoryMan* categories);

    bool HasFlags(DWORD mask) const { return (m_flags & mask) != 0; }

    int m_kind = kAnyItemKind;     // 3 event, 4 contact, 5 note, 6 task
    int m_spareIndex = -1;         // kept for the tables that group their rows
    int m_folderUid = 0;
    int m_uid = 0;
    CString m_name;
    FILETIME m_modified{};
    int m_categoryFontIndex = -1;
    UINT m_categoryUid = 0;
    COLORREF m_categoryColor = kNoCategoryColor;
    COleDateTime m_date;            // the row's date value (tasks: the due date)
    DWORD m_flags = 0;              // rowflag
    DWORD m_state = 0;              // itemstate
    COleDateTime m_start;           // the occurrence shown by its own date (before a move), local; null for the item as a whole
    CCategoryContainer m_categories;

private:
    COwningPtrArray<CBaseColumnField> m_fields;
};

// The flags that note and contact rows take from their item: locked, has attachments, private and
// has RTF notes, plus kNoteOrContact.
QRVN_ITEMVIEWS_EXPORT DWORD GetNoteOrContactRowFlags(const CBaseObj& item);

// The frame of every builder of rows and drawn items: runs build and hands out the row or drawn item it
// returns (the caller owns it). 1, or 0 and a null item when build makes nothing or memory runs out
// (build releases what it had made).
template <typename Build>
BOOL HandOutVisualItem(CBaseVisualItem** item, Build build)
{
    if (!item)
        return FALSE;
    *item = nullptr;
    if (!RunUnlessOutOfMemory([&] { *item = build(); }))
        return FALSE;
    return *item != nullptr;
}
