/*
 * Keeps the program's single current drag record and turns the dragged visual items into drag
 * objects of their own. Begin installs an empty record; once m_draggedItems is filled,
 * CollectObjects builds a CDragObjInfo from each distinct occurrence, filtering repeats through a
 * COccurrenceSet that lives for that one call. End destroys the record, its drag objects and its
 * notification hold together.
 */
#include "ui/tables/CDragInfo.h"

#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "itemman/CItemObjMan.h"
#include "platform/base/MemoryBoundary.h"
#include "ui/tables/COccurrenceSet.h"

namespace {

std::unique_ptr<CDragInfo>& CurrentRecord()
{
    static std::unique_ptr<CDragInfo> record;
    return record;
}

// The item flags a drag object carries, and the drag flag each becomes.
constexpr struct {
    DWORD row;
    DWORD drag;
} kFlagMap[] = {
    {rowflag::kRecurring, dragflag::kRecurring},
    {rowflag::kOccurrence, dragflag::kOccurrence},
    {rowflag::kReminder, dragflag::kReminder},
    {rowflag::kAllDay, dragflag::kAllDay},
    {rowflag::kSpansDays, dragflag::kSpansDays},
    {rowflag::kHasNotes, dragflag::kHasNotes},
    {rowflag::kHasAttachments, dragflag::kHasAttachments},
    {rowflag::kReadOnlyFolder, dragflag::kNoInPlaceChange},
    {rowflag::kLocked, dragflag::kLocked},
    {rowflag::kPrivate, dragflag::kNoModify},
    {rowflag::kTaskCompleted, dragflag::kCompleted},
};

// A valid date whose value is exactly 0.0 also counts as not set, so a zero field never becomes a
// task's start or due date.
bool IsSet(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid && date.m_dt != 0.0;
}

} // namespace

DWORD CDragObjInfo::DragFlagsOf(const CBaseVisualItem& item)
{
    // A recurring calendar item with no other mapped flag starts at 0xC00000 and gains 0x4 and
    // 0x1, giving 0xC00005.
    DWORD flags = dragflag::kAlwaysSet;
    if (item.IsCalendarItem())
        flags |= dragflag::kCalendarItem;
    for (const auto& map : kFlagMap)
        if (item.HasFlags(map.row))
            flags |= map.drag;
    return flags;
}

CDragObjInfo::CDragObjInfo(const CBaseVisualItem& item, const COleDateTime& today)
    : m_kind(item.m_kind),
      m_uid(item.m_uid),
      m_folderUid(item.m_folderUid),
      m_categoryUid(item.m_categoryUid),
      m_occurrenceStart(item.m_start),
      m_modified(item.m_modified),
      m_flags(DragFlagsOf(item)),
      m_text(item.GetDisplayText())
{
    const COleDateTimeSpan oneDay(1, 0, 0, 0);
    // This test comes before the one on the kind, so a task drawn as a calendar item takes its
    // time from the drawn begin and end, not from its due and start date fields.
    if (item.IsCalendarItem()) {
        const auto& calendar = static_cast<const CCalendarVisualItem&>(item);
        if (m_kind == itemkind::kEvent || m_kind == itemkind::kNote || m_kind == itemkind::kTask) {
            m_start = calendar.m_begin;
            m_span = calendar.m_end - calendar.m_begin;
        }
        m_location = calendar.m_location;
        m_thirdText = calendar.m_categoryNames;
        m_display1 = calendar.m_status;
        m_display2 = calendar.m_priority;
        m_availability = calendar.m_showTimeAs;
    } else if (m_kind == itemkind::kTask) {
        const COleDateTime due = item.GetFieldDateTime(fieldid::kDueDate, COleDateTime());
        const COleDateTime start = item.GetFieldDateTime(fieldid::kStartDate, COleDateTime());
        if (!IsSet(due)) {
            m_start = today;
            m_span = oneDay;
        } else if (!IsSet(start)) {
            m_start = due - oneDay;
            m_span = oneDay;
        } else {
            m_start = start;
            // The due day itself counts: start on the 8th and due on the 10th give 2 + 1 = 3 days.
            m_span = (due - start) + oneDay;
        }
    }
    if (item.HasFlags(rowflag::kTaskCompleted))
        m_completed = item.GetFieldDateTime(fieldid::kDateCompleted, COleDateTime());
}

int CDragObjInfo::GetItemType() const
{
    return m_kind >= itemkind::kEvent && m_kind <= itemkind::kTask ? m_kind : 0;
}

// Both are defined here, not in the header, because the unique_ptr to ReleaseRefreshLock needs the
// complete type, which the header only forward-declares.
CDragInfo::CDragInfo() = default;
CDragInfo::~CDragInfo() = default;

CDragInfo* CDragInfo::GetCurrent()
{
    return CurrentRecord().get();
}

CDragInfo* CDragInfo::Begin()
{
    // The new record is built before the assignment deletes the old one; pointers from an earlier
    // Begin or GetCurrent dangle afterwards.
    CurrentRecord() = std::make_unique<CDragInfo>();
    return CurrentRecord().get();
}

void CDragInfo::End()
{
    CurrentRecord().reset();
}

void CDragInfo::HoldNotifications(CItemObjMan* items)
{
    // A second call keeps the first hold, even when it names another manager.
    if (items != nullptr && !m_hold)
        m_hold = std::make_unique<ReleaseRefreshLock>(items);
}

BOOL CDragInfo::CollectObjects(const COleDateTime& today)
{
    // Pointers handed out earlier by GetObject die here. Of equal occurrences, the first in
    // m_draggedItems supplies the object.
    m_objects.DeleteAll();
    COccurrenceSet seen(m_draggedItems.size());
    return RunUnlessOutOfMemory([&] {
        for (const CBaseVisualItem* item : m_draggedItems)
            if (seen.Insert(item->m_uid, item->m_start))
                m_objects.Add(new CDragObjInfo(*item, today));
    });
}
