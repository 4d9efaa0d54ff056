/*
 * Keeps a bounded list of undo or redo steps and repairs the entries inside them when items change
 * identity. New steps enter and leave at the front, and the limit trims the back. The repair
 * methods walk every step, matching entries by the GUID or identifier of their kept copy; entries
 * without a kept copy are passed over.
 */
#include "itemman/CEditActionManager.h"

#include "items/CBaseObj.h"

CEditActionManager::CEditActionManager(const CEditActionManager& other) : m_limit(other.m_limit)
{
    for (const auto& slot : other.m_slots)
        m_slots.push_back(std::make_unique<CEditActionSlot>(*slot));
}

CEditActionManager& CEditActionManager::operator=(const CEditActionManager& other)
{
    if (this != &other) {
        // The copy is complete before anything here changes, so a failure while copying leaves
        // this list as it was; the old steps go away with the local copy.
        CEditActionManager copy(other);
        m_limit = copy.m_limit;
        m_slots.swap(copy.m_slots);
    }
    return *this;
}

void CEditActionManager::PushSlot(std::unique_ptr<CEditActionSlot> slot)
{
    if (!slot)
        return;
    // Room is made before the push: with limit 20 and 20 steps held, one is dropped and the count
    // ends at 20 again. A limit of 0 still leaves the new step in the list.
    while (!m_slots.empty() && int(m_slots.size()) >= m_limit)
        m_slots.pop_back();
    m_slots.push_front(std::move(slot));
}

std::unique_ptr<CEditActionSlot> CEditActionManager::TakeHead()
{
    if (m_slots.empty())
        return nullptr;
    std::unique_ptr<CEditActionSlot> head = std::move(m_slots.front());
    m_slots.pop_front();
    return head;
}

void CEditActionManager::RemoveEmptySlots()
{
    while (!m_slots.empty() && m_slots.front()->m_entries.empty())
        m_slots.pop_front();
}

void CEditActionManager::ClearObjectRefs(const CString& guid)
{
    // The entry stays in its step, so the step does not become empty as it can with
    // RemoveObjectRefs.
    for (auto& slot : m_slots)
        for (CEditObjInfo& entry : slot->m_entries)
            if (entry.m_item && entry.m_item->GetGuid() == guid)
                entry.m_code = editcode::kDisabled;
}

void CEditActionManager::RemoveObjectRefs(const CString& guid)
{
    // This can leave steps without entries; RemoveEmptySlots clears such steps only where they
    // reach the head.
    for (auto& slot : m_slots)
        std::erase_if(slot->m_entries,
                      [&](const CEditObjInfo& entry) { return entry.m_item && entry.m_item->GetGuid() == guid; });
}

void CEditActionManager::ReplaceObjectId(int oldUid, int newUid, const CString& newGuid, const FILETIME& time)
{
    for (auto& slot : m_slots) {
        for (CEditObjInfo& entry : slot->m_entries) {
            if (!entry.m_item || entry.m_item->GetUid() != oldUid)
                continue;
            entry.m_item->SetUid(newUid);
            // Later lookups by GUID must find the entry under its new identity, so both
            // identifiers change together.
            entry.m_item->SetGuid(newGuid);
            entry.m_item->SetCreated(time);
            entry.m_item->SetModified(time);
        }
    }
}

void CEditActionManager::ReplaceObjectStamp(int uid, const FILETIME& from, const FILETIME& to)
{
    for (auto& slot : m_slots)
        for (CEditObjInfo& entry : slot->m_entries) {
            if (!entry.m_item || entry.m_item->GetUid() != uid)
                continue;
            // Both halves of the time must match: a kept copy with another modification time
            // stands for a different state of the item and keeps its own stamp.
            const FILETIME kept = entry.m_item->GetModified();
            if (kept.dwLowDateTime == from.dwLowDateTime && kept.dwHighDateTime == from.dwHighDateTime)
                entry.m_item->SetModified(to);
        }
}

CString CEditActionManager::GetActionName() const
{
    const CEditActionSlot* head = GetHead();
    if (head == nullptr || head->m_entries.empty())
        return CString();
    switch (head->m_type) {
    case editaction::kCreate: return CString(u"Create");
    case editaction::kEdit: return CString(u"Editing");
    case editaction::kDelete: return CString(u"Delete");
    case editaction::kRestore: return CString(u"Restore");
    case editaction::kAccept: return CString(u"Accept");
    case editaction::kSnooze: return CString(u"Snooze");
    case editaction::kDragMove:
    case editaction::kMoveToFolder:
    case editaction::kPasteMove: return CString(u"Move");
    case editaction::kDragCopy:
    case editaction::kCopyToFolder:
    case editaction::kPasteCopy: return CString(u"Copy");
    default: return CString();
    }
}
