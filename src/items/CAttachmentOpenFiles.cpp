#include "items/CAttachmentOpenFiles.h"

#include "items/CBaseObj.h"
#include "items/ItemFlags.h"

#include <cmath>

namespace {

// Half a second, in days.
constexpr double kHalfSecond = 0.5 / 86400.0;

// The attachment belongs to one occurrence only, not to the series.
bool BelongsToOccurrence(const CAttachmentInfoOpenFile& record)
{
    return (record.m_occurrenceFlags & 1) != 0;
}

} // namespace

bool IsSameOccurrenceDate(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    if (a.GetStatus() == COleDateTime::null)
        return true;
    return std::fabs(a.m_dt - b.m_dt) < kHalfSecond;
}

void CAttachmentOpenFiles::AddOrUpdate(const CAttachmentInfoOpenFile& record)
{
    CSingleLock lock(&m_lock, TRUE);
    for (int i = 0; i < m_records.GetSize(); ++i) {
        if (m_records[i].m_uid == record.m_uid) {
            m_records[i] = record;
            return;
        }
    }
    m_records.Add(record);
}

CAttachmentInfoOpenFile* CAttachmentOpenFiles::FindByAttachmentId(int attachmentUid)
{
    CSingleLock lock(&m_lock, TRUE);
    for (int i = 0; i < m_records.GetSize(); ++i)
        if (m_records[i].m_uid == attachmentUid)
            return &m_records[i];
    return nullptr;
}

void CAttachmentOpenFiles::Clear()
{
    CSingleLock lock(&m_lock, TRUE);
    m_records.RemoveAll();
}

template <typename Predicate>
void CAttachmentOpenFiles::RemoveWhere(Predicate drop)
{
    CSingleLock lock(&m_lock, TRUE);
    for (int i = m_records.GetSize() - 1; i >= 0; --i)
        if (drop(m_records[i]))
            m_records.RemoveAt(i);
}

void CAttachmentOpenFiles::RemoveDeletedItemFiles(int itemUid, DWORD itemStateFlags)
{
    if (!(itemStateFlags & itemstate::kDeleted))
        return;
    RemoveWhere([&](const CAttachmentInfoOpenFile& r) { return r.m_itemUid == itemUid; });
}

void CAttachmentOpenFiles::RemoveDeletedItemFiles(const CBaseObj& item)
{
    RemoveDeletedItemFiles(item.GetUid(), item.GetStateFlags());
}

void CAttachmentOpenFiles::RemoveItemFiles(const CBaseObj& item, const COleDateTime& occurrence,
                                           BOOL oneOccurrence, BOOL followingOccurrences)
{
    const int itemUid = item.GetUid();
    if (item.HasStateFlags(itemstate::kDeleted)) {
        RemoveDeletedItemFiles(item);
    } else if (followingOccurrences) {
        RemoveWhere([&](const CAttachmentInfoOpenFile& r) {
            return r.m_itemUid == itemUid && BelongsToOccurrence(r) &&
                   (IsSameOccurrenceDate(r.m_instanceDate, occurrence) ||
                    (r.m_instanceDate.GetStatus() == COleDateTime::valid &&
                     occurrence.GetStatus() == COleDateTime::valid && r.m_instanceDate.m_dt > occurrence.m_dt));
        });
    } else if (oneOccurrence) {
        RemoveWhere([&](const CAttachmentInfoOpenFile& r) {
            return r.m_itemUid == itemUid && BelongsToOccurrence(r) && IsSameOccurrenceDate(r.m_instanceDate, occurrence);
        });
    }
}

int CAttachmentOpenFiles::GetCount() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_records.GetSize();
}

CAttachmentInfoOpenFile CAttachmentOpenFiles::GetAt(int index) const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_records[index];
}

void CAttachmentOpenFiles::SetNotifyWindow(HWND window)
{
    CSingleLock lock(&m_lock, TRUE);
    m_notifyWindow = window;
}

HWND CAttachmentOpenFiles::GetNotifyWindow() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_notifyWindow;
}
