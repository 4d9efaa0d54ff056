/*
 * Merges freshly read Google folders into the stored ones and orders them for display.
 * MergeFolders moves ownership record by record instead of copying, and the comparison function
 * works on whatever pointers the caller has gathered from the storage.
 */
#include "online/CGoogleFoldersStorage.h"

#include <vector>

namespace {

// Marks every record deleted and closes the gaps, then moves the other array's records of the kind in:
// each replaces the record with its identifier among those that were here before, or is appended.
template <typename T>
void MergeArray(COwningPtrArray<T>& mine, COwningPtrArray<T>& theirs, int kind)
{
    // Runs backwards so that RemoveAt shifts only slots already visited. With the gaps closed, the
    // search below can use mine[j] without a null test.
    for (int i = mine.GetSize() - 1; i >= 0; --i) {
        if (mine[i] == nullptr)
            mine.RemoveAt(i);
        else
            mine[i]->m_deleted = 1;
    }
    // Fixed before anything is appended, so incoming records are matched only against the slots
    // that were here at the start.
    const int before = mine.GetSize();
    for (int i = 0; i < theirs.GetSize(); ++i) {
        T* record = theirs[i];
        if (record == nullptr || record->m_itemKind != kind)
            continue;
        int match = -1;
        for (int j = 0; j < before && match < 0; ++j) {
            if (mine[j]->m_googleId.Compare(record->m_googleId.GetString()) == 0)
                match = j;
        }
        // Detaching first leaves a null slot, so the record never has two owners and index i stays
        // right.
        theirs.DetachAt(i);
        if (match >= 0)
            mine.SetAt(match, record);
        else
            mine.Add(record);
    }
}

int KindRank(int kind)
{
    // The kind numbers 3, 4 and 6 do not sort in display order: contacts (4) get rank 1, calendars
    // (3) rank 2.
    switch (kind) {
    case googlekind::kContacts:
        return 1;
    case googlekind::kCalendar:
        return 2;
    case googlekind::kTaskList:
        return 3;
    default:
        return 0;
    }
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareNames(const CGoogleFolderInfo& a, const CGoogleFolderInfo& b)
{
    const int byName = a.m_name.Collate(b.m_name.GetString());
    if (byName != 0)
        return byName;
    return a.m_googleId.Collate(b.m_googleId.GetString());
}

} // namespace

void CGoogleFoldersStorage::Clear()
{
    m_contactGroupsSyncToken.Empty();
    m_calendarListEtag.Empty();
    m_calendarListSyncToken.Empty();
    m_taskListsEtag.Empty();
    m_contacts.reset();
    m_calendars.DeleteAll();
    m_taskLists.DeleteAll();
}

void CGoogleFoldersStorage::MergeFolders(int kind, CGoogleFoldersStorage& other)
{
    // Merging with itself would mark its own records deleted.
    if (&other == this)
        return;
    switch (kind) {
    case googlekind::kContacts:
        m_contacts = std::move(other.m_contacts);
        break;
    case googlekind::kCalendar:
        MergeArray(m_calendars, other.m_calendars, kind);
        break;
    case googlekind::kTaskList:
        MergeArray(m_taskLists, other.m_taskLists, kind);
        break;
    default:
        break;
    }
}

int CompareGoogleFolders(const void* left, const void* right)
{
    // qsort passes the addresses of the array's elements, which are pointers themselves, hence the
    // double indirection. Null elements are not allowed.
    const CGoogleFolderInfo& a = **static_cast<const CGoogleFolderInfo* const*>(left);
    const CGoogleFolderInfo& b = **static_cast<const CGoogleFolderInfo* const*>(right);
    const int byKind = KindRank(a.m_itemKind) - KindRank(b.m_itemKind);
    if (byKind != 0)
        return Sign(byKind);
    if (a.m_itemKind == googlekind::kCalendar) {
        if (a.m_primary != 0)
            return -1;
        if (b.m_primary != 0)
            return 1;
        if (a.m_accessRole != b.m_accessRole)
            return a.m_accessRole < b.m_accessRole ? -1 : 1;
    }
    return CompareNames(a, b);
}
