/*
 * Keeps the places for the Back and Forward commands in two separate lists. Push drops a place
 * that repeats the front one, and TakeHead hands the front place over to the caller.
 */
#include "ui/extensions/CNavigateActionManager.h"

namespace {
constexpr int kCalendarSection = 3;
} // namespace

int CNavigateActionSlot::GetFolderId() const
{
    if (m_folders.GetSize() == 0)
        return -1;
    const CFolderInfoEx& first = m_folders[0];
    if (first.m_kind == folderkind::kLinkedFolder)
        return first.m_groups.GetSize() > 0 ? first.m_groups[0].groupUid : -1;
    return first.m_uid;
}

bool IsSameFolderEntry(const CFolderInfoEx& a, const CFolderInfoEx& b)
{
    // The group counts are compared here so that the loop below can index both arrays.
    if (a.m_uid != b.m_uid || a.m_secondId != b.m_secondId || a.m_categoryUid != b.m_categoryUid ||
        a.m_flags != b.m_flags || a.m_rootType != b.m_rootType || a.m_kind != b.m_kind ||
        a.m_folderType != b.m_folderType || a.m_groups.GetSize() != b.m_groups.GetSize())
        return false;
    for (int i = 0; i < a.m_groups.GetSize(); ++i)
        if (a.m_groups[i].groupUid != b.m_groups[i].groupUid || a.m_groups[i].categoryUid != b.m_groups[i].categoryUid)
            return false;
    return true;
}

bool CNavigateActionManager::Push(int kind, const CArray<CFolderInfoEx>& folders)
{
    if (!m_list.empty() && m_list.front()->m_kind == kind) {
        if (kind == kCalendarSection)
            return false;
        const CArray<CFolderInfoEx>& head = m_list.front()->m_folders;
        bool same = head.GetSize() == folders.GetSize();
        // Testing same first ends the loop at the first difference and keeps head from being
        // indexed when the sizes differ.
        for (int i = 0; same && i < folders.GetSize(); ++i)
            same = IsSameFolderEntry(head[i], folders[i]);
        if (same)
            return false;
    }
    auto slot = std::make_unique<CNavigateActionSlot>(kind);
    // A calendar slot stays without folders, so its GetFolderId gives -1.
    if (kind != kCalendarSection)
        slot->m_folders.Copy(folders);
    // With the limit of 50, the 51st place removes the oldest, at the back.
    if (int(m_list.size()) >= m_limit)
        m_list.pop_back();
    m_list.push_front(std::move(slot));
    return true;
}

std::unique_ptr<CNavigateActionSlot> CNavigateActionManager::TakeHead()
{
    if (m_list.empty())
        return nullptr;
    // Ownership moves out before the emptied pointer is popped, so the slot outlives its entry.
    std::unique_ptr<CNavigateActionSlot> head = std::move(m_list.front());
    m_list.pop_front();
    return head;
}

CNavigateActionManager& GetBackHistory()
{
    // Built on the first call and shared by later callers.
    static CNavigateActionManager back;
    return back;
}

CNavigateActionManager& GetForwardHistory()
{
    static CNavigateActionManager forward;
    return forward;
}
