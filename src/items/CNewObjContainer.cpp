/*
 * Keeps at most one owned item in m_item. Every creator goes through Create, which builds the
 * object with NewItemOfKind and hands it to Reset, and Reset deletes the item held before. The
 * constructors that start from an item or a calendar record then fill the new object through its
 * setters. Detach ends the ownership; otherwise the destructor deletes the item.
 */
#include "items/CNewObjContainer.h"

#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "core/dates/DateTimeUtils.h"

#include <new>

namespace {
// A calendar table keeps no more of an item's plain notes than this.
constexpr int kOccurrenceNotesLength = 255;

// The nothrow form makes a failed allocation look the same to callers as an unknown kind: both
// give null.
CBaseObj* NewItemOfKind(int kind, int uid)
{
    switch (kind) {
    case itemkind::kEvent:
        return new (std::nothrow) CEventObj(uid);
    case itemkind::kContact:
        return new (std::nothrow) CContactObj(uid);
    case itemkind::kNote:
        return new (std::nothrow) CNoteObj(uid);
    case itemkind::kTask:
        return new (std::nothrow) CTaskObj(uid);
    default:
        return nullptr;
    }
}

// All-day when the occurrence starts at midnight and lasts whole days, at least one.
bool IsAllDayOccurrence(const COleDateTime& start, const COleDateTimeSpan& duration)
{
    return IsMidnight(start) && IsWholeDaysSpan(duration);
}
} // namespace

CNewObjContainer::CNewObjContainer(int kind) { Create(kind); }

CNewObjContainer::CNewObjContainer(const CBaseObj& item)
{
    // An unknown kind or a failed allocation leaves m_item null, so the setters below must not be
    // reached.
    if (!Create(item.GetKind(), item.GetUid()))
        return;
    m_item->SetFolderUid(item.GetFolderUid());
    m_item->SetGuid(item.GetGuid());
    m_item->SetCreated(item.GetCreated());
    m_item->SetModified(item.GetModified());
    m_item->SetCurrentUser(item.GetCurrentUser());
}

CNewObjContainer::CNewObjContainer(const CCalendarOccurrenceRecord& record)
{
    // FillFromOccurrence uses m_item without testing it, so it may run only after Create has
    // succeeded.
    if (Create(record.kind, record.uid))
        FillFromOccurrence(record);
}

CNewObjContainer::~CNewObjContainer() { delete m_item; }

void CNewObjContainer::CreateForSection(int section)
{
    switch (section) {
    case mainsection::kCalendar:
        Create(itemkind::kEvent);
        break;
    case mainsection::kNotes:
        Create(itemkind::kNote);
        break;
    case mainsection::kTasks:
        Create(itemkind::kTask);
        break;
    default:
        Create(itemkind::kContact);
        break;
    }
}

CBaseObj* CNewObjContainer::Detach()
{
    // The pointer is read before m_item is cleared. Clearing it keeps the destructor and a later
    // Reset from deleting an item that now belongs to the caller.
    CBaseObj* item = GetObj();
    m_item = nullptr;
    return item;
}

CBaseObj* CNewObjContainer::GetObj() const
{
    // Asks the item for each kind in turn; the task test comes last, and its result is returned
    // even when it is null.
    if (!m_item)
        return nullptr;
    if (CEventObj* event = m_item->AsEvent())
        return event;
    if (CContactObj* contact = m_item->AsContact())
        return contact;
    if (CNoteObj* note = m_item->AsNote())
        return note;
    return m_item->AsTask();
}

CContactObj* CNewObjContainer::GetContact() const { return m_item ? m_item->AsContact() : nullptr; }
CEventObj* CNewObjContainer::GetEvent() const { return m_item ? m_item->AsEvent() : nullptr; }
CNoteObj* CNewObjContainer::GetNote() const { return m_item ? m_item->AsNote() : nullptr; }
CTaskObj* CNewObjContainer::GetTask() const { return m_item ? m_item->AsTask() : nullptr; }

CContactObj* CNewObjContainer::NewContact() { return Create(itemkind::kContact) ? GetContact() : nullptr; }
CEventObj* CNewObjContainer::NewEvent() { return Create(itemkind::kEvent) ? GetEvent() : nullptr; }
CNoteObj* CNewObjContainer::NewNote() { return Create(itemkind::kNote) ? GetNote() : nullptr; }
CTaskObj* CNewObjContainer::NewTask() { return Create(itemkind::kTask) ? GetTask() : nullptr; }
CBaseObj* CNewObjContainer::NewItem(int kind, int uid) { return Create(kind, uid) ? GetObj() : nullptr; }

bool CNewObjContainer::Create(int kind, int uid)
{
    // The old item is deleted even when no new one could be made, so a failed call leaves the
    // container empty. Pointers obtained earlier from GetObj or the typed getters are invalid
    // after this.
    Reset(NewItemOfKind(kind, uid));
    return m_item != nullptr;
}

void CNewObjContainer::Reset(CBaseObj* item)
{
    delete m_item;
    m_item = item;
}

// Requires a held item. The part that depends on the kind comes first, then the fields common to
// all kinds, then the flags.
void CNewObjContainer::FillFromOccurrence(const CCalendarOccurrenceRecord& record)
{
    namespace flag = calendaroccurrenceflag;
    if (CEventObj* event = m_item->AsEvent()) {
        // The record holds a start and a length, while the event wants both ends, so the end is
        // computed as start plus duration.
        event->SetStartEnd(IsAllDayOccurrence(record.start, record.duration), record.start,
                           record.start + record.duration);
        event->SetLocation(record.location);
    } else if (CNoteObj* note = m_item->AsNote()) {
        note->SetNoteDate(record.start);
    } else if (CTaskObj* task = m_item->AsTask()) {
        // The table shows a task over whole days up to and including its due day.
        task->SetDueDate(record.start + record.duration - COleDateTimeSpan(1.0));
        // With a start on the 10th, a one-day span gives a due date of 10 + 1 - 1, the 10th, and
        // the start date is set as well. A three-day span gives the 12th, and no start date is set
        // here.
        if (record.duration == COleDateTimeSpan(1.0))
            task->SetStartDate(record.start);
        // The completion time is read only under this flag; without it the record's value is
        // ignored.
        if (record.flags & flag::kTaskCompleted)
            task->MarkCompleted(record.completed);
    }

    m_item->SetModified(record.modified);
    m_item->SetFolderUid(record.folderUid);
    m_item->SetPrimaryCategoryUid(record.categoryUid);
    m_item->SetName(record.name);
    m_item->SetNotesText(record.notes, kOccurrenceNotesLength);

    if (record.flags & flag::kReminder) {
        if (CBaseAlarmImpl* alarm = m_item->GetAlarm())
            alarm->SetReminderOn(FALSE);
    }
    if (record.flags & flag::kLocked)
        m_item->SetStateFlags(itemstate::kLocked);
    if (record.flags & flag::kHasAttachments)
        m_item->SetStateFlags(itemstate::kHasAttachments);
    if (record.flags & flag::kOwner)
        m_item->SetLoadFlags(itemload::kOwner);
    if (record.flags & flag::kAccess)
        m_item->SetLoadFlags(itemload::kAccess);
    // Private wins over shared with all when both bits are set, because the second test is an else
    // branch.
    if (record.flags & flag::kPrivate) {
        m_item->SetAccess(itemaccess::kPrivate);
        m_item->SetSharing(itemaccess::kSharingNotSet);
    } else if (record.flags & flag::kSharedWithAll) {
        m_item->SetAccess(itemaccess::kNormal);
        // Only events get the sharing state for all users here, and their user list is emptied
        // with it; other kinds just get normal access.
        if (m_item->GetKind() == itemkind::kEvent) {
            m_item->RemoveAllUsers();
            m_item->SetSharing(itemaccess::kSharingAllUsers);
        }
    }
    // Tested on its own and last, so it replaces whatever sharing state the branches above have
    // set.
    if (record.flags & flag::kSharedWithSeveral)
        m_item->SetSharing(itemaccess::kSharingSeveralUsers);
}
