// CBaseVisualItem: the row of a list table for one item (occurrence): who the item is (kind, folder,
// uid, name, modification time), how it is coloured (the primary category, its font index and
// colour), its date value (tasks: the due date), a flag word the table draws icons and styles from,
// its categories, and one cell per filled column (CBaseColumnField.h), owned by the row.
//
// Drawn calendar items (CCalendarVisualItem) and contact cards (CCardVisualItem) are rows with more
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
} // namespace rowflag

class QRVN_ITEMVIEWS_EXPORT CBaseVisualItem {
public:
    CBaseVisualItem() = default;
    CBaseVisualItem(const CBaseVisualItem&) = delete; // the cells are owned
    CBaseVisualItem& operator=(const CBaseVisualItem&) = delete;
    virtual ~CBaseVisualItem();

    // Appends a cell and takes ownership; a null cell stands for one that could not be made.
    void AddField(CBaseColumnField* field) { m_fields.Add(field); }
    int GetFieldCount() const { return m_fields.GetSize(); }
    CBaseColumnField* GetFieldAt(int index) const { return m_fields.GetAt(index); }
    // The first cell of the column, or null.
    CBaseColumnField* FindField(UINT fieldId) const;

    // Takes the item's identity: kind, folder, uid, name and modification time, and its primary
    // category with that category's font index and colour (index -1 and no colour without the
    // category manager or when it does not hold the category).
    void TakeItemIdentity(const CBaseObj& item, const CCategoryMan* categories);

    bool HasFlags(DWORD mask) const { return (m_flags & mask) != 0; }

    int m_kind = 0;
    int m_folderUid = 0;
    int m_uid = 0;
    CString m_name;
    FILETIME m_modified{};
    int m_categoryFontIndex = -1;
    UINT m_categoryUid = 0;
    COLORREF m_categoryColor = kNoCategoryColor;
    COleDateTime m_date;            // the row's date value (tasks: the due date)
    DWORD m_flags = 0;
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
