/*
 * Records the state of an item in one undo or redo entry. The Store methods set the code and the
 * masks, then KeepParts applies the masked parts of the item to the kept copy as if they were an
 * update. Single occurrences of a series go through KeepOccurrence instead, as exceptions of the
 * kept event. UpdateFromItem later repeats the recording with the masks already held, so an entry
 * must have been stored before it can be refreshed.
 */
#include "itemman/CEditObjInfo.h"

#include "items/CContactObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"

CEditObjInfo::CEditObjInfo(CBaseObj* keptCopy) : m_item(keptCopy) {}

// The kept copy is cloned, so later changes to one entry's copy do not show in the other.
CEditObjInfo::CEditObjInfo(const CEditObjInfo& other)
    : m_code(other.m_code), m_folderUid(other.m_folderUid), m_fieldMask(other.m_fieldMask),
      m_changeFlags(other.m_changeFlags), m_item(other.m_item ? other.m_item->Clone() : nullptr),
      m_spare(other.m_spare), m_stampBefore(other.m_stampBefore)
{
}

CEditObjInfo& CEditObjInfo::operator=(const CEditObjInfo& other)
{
    if (this != &other) {
        // Goes through a temporary and the move assignment, so a clone that fails leaves this
        // entry unchanged.
        CEditObjInfo copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CEditObjInfo::~CEditObjInfo() = default;

int CEditObjInfo::GetItemUid() const { return m_item ? m_item->GetUid() : 0; }

CString CEditObjInfo::GetItemGuid() const { return m_item ? m_item->GetGuid() : CString(); }

// Events stored this way keep no single occurrence, so the empty date passed on is not used. An
// item of another kind leaves the entry untouched, its code included.
void CEditObjInfo::Store(int code, const CBaseObj& item, DWORD fieldMask, DWORD changeFlags)
{
    switch (item.GetKind()) {
    case itemkind::kEvent:
        StoreEvent(code, *item.AsEvent(), FALSE, COleDateTime(), fieldMask, changeFlags);
        break;
    case itemkind::kContact:
        StoreContact(code, *item.AsContact(), fieldMask, changeFlags);
        break;
    case itemkind::kNote:
        StoreNote(code, *item.AsNote(), fieldMask, changeFlags);
        break;
    case itemkind::kTask:
        StoreTask(code, *item.AsTask(), fieldMask, changeFlags);
        break;
    default:
        break;
    }
}

void CEditObjInfo::StoreContact(int code, const CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    m_code = code;
    m_fieldMask = fieldMask;
    m_changeFlags = changeFlags;
    KeepParts(contact);
}

void CEditObjInfo::StoreNote(int code, const CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    m_code = code;
    m_fieldMask = fieldMask;
    m_changeFlags = changeFlags;
    KeepParts(note);
}

void CEditObjInfo::StoreTask(int code, const CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    m_code = code;
    m_fieldMask = fieldMask;
    m_changeFlags = changeFlags;
    KeepParts(task);
}

void CEditObjInfo::StoreEvent(int code, const CEventObj& event, BOOL occurrence, const COleDateTime& instanceDate,
                              DWORD fieldMask, DWORD changeFlags)
{
    // KeepParts reads both masks from the members, so they must be set before it runs.
    m_code = code;
    m_fieldMask = fieldMask;
    m_changeFlags = changeFlags;
    KeepParts(event);
    if (occurrence)
        KeepOccurrence(event, instanceDate);
}

void CEditObjInfo::UpdateFromItem(const CBaseObj& item)
{
    // The range test relies on the four item kinds being numbered with events first and tasks
    // last.
    if (item.GetKind() < itemkind::kEvent || item.GetKind() > itemkind::kTask)
        return;
    m_folderUid = item.GetFolderUid();
    // KeepParts sets this flag when it has filled the copy; without it only the folder is brought
    // up to date.
    if (!m_item || !m_item->HasLoadFlags(itemload::kCarriesChange))
        return;
    KeepParts(item);
    if (const CEventObj* event = item.AsEvent()) {
        CEventObj& kept = *m_item->AsEvent();
        for (int i = 0; i < kept.GetExceptionCount(); ++i) {
            const CEventInstance* exception = kept.GetExceptionAt(i);
            if (exception != nullptr && exception->HasChangeFlags(exceptionchange::kChanged))
                KeepOccurrence(*event, exception->GetInstanceDate());
        }
    }
}

// Needs a kept copy of the same kind as the item; otherwise only the folder is recorded.
void CEditObjInfo::KeepParts(const CBaseObj& item)
{
    m_folderUid = item.GetFolderUid();
    if (!m_item || m_item->GetKind() != item.GetKind())
        return;
    // The item classes know which of their parts each word names: the copy takes the parts over from
    // the item the way a stored item takes them from a changed copy. The series' exceptions are kept
    // one by one (KeepOccurrence), never here.
    std::unique_ptr<CBaseObj> source(item.Clone());
    // The update is prepared on a clone, so neither the flag nor the removal of exceptions touches
    // the caller's item. The change record holds a plain pointer to the clone, which must live
    // until ApplyUpdate returns.
    source->SetLoadFlags(itemload::kCarriesChange);
    if (CEventObj* event = source->AsEvent())
        event->RemoveAllExceptions();
    const CItemChangeRecord change{item.GetFolderUid(), m_fieldMask, m_changeFlags, source.get()};
    m_item->ApplyUpdate(change);
    // These are copied whatever the masks say: the steps find their entries by identifier, GUID
    // and modification time.
    m_item->SetFolderUid(item.GetFolderUid());
    m_item->SetLoadFlags(itemload::kCarriesChange);
    m_item->SetUid(item.GetUid());
    m_item->SetGuid(item.GetGuid());
    m_item->SetCurrentUser(item.GetCurrentUser());
    m_item->SetModified(item.GetModified());
}

void CEditObjInfo::KeepOccurrence(const CEventObj& event, const COleDateTime& instanceDate)
{
    CEventObj* kept = m_item ? m_item->AsEvent() : nullptr;
    if (kept == nullptr)
        return;
    CEventInstance exception;
    const CEventInstance* stored = event.FindException(instanceDate);
    // An exception found for the date but not marked as stored is treated like none, and the times
    // are calculated from the series.
    if (stored != nullptr && stored->HasChangeFlags(exceptionchange::kStored)) {
        exception.Copy(*stored);
    } else {
        // The occurrence has no exception of its own: going back means returning it to the series.
        event.CalcOccurrenceTimes(exception, instanceDate);
        exception.SetChangeFlags(exceptionchange::kDeletedInChange);
    }
    exception.SetInstanceDate(instanceDate);
    // UpdateFromItem looks for this mark to know which occurrences to record again.
    exception.SetChangeFlags(exceptionchange::kChanged);
    // Removing first keeps a single exception per date when the same occurrence is recorded twice.
    kept->RemoveException(instanceDate);
    kept->InsertException(exception);
}
