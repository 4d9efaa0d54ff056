// CEditActionManager: a list of undo (or redo) steps, newest first, holding at most its limit: the
// push beyond the limit deletes the oldest step. The program keeps two, the undo list and the redo list
// (the item manager's), both with the limit 20. The list owns its steps; copying a list copies them.
// User-interface thread only.
#pragma once

#include "itemman/CEditActionSlot.h"
#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"

#include <list>
#include <memory>

constexpr int kEditActionLimit = 20;

class QRVN_ITEMMAN_EXPORT CEditActionManager {
public:
    explicit CEditActionManager(int limit = kEditActionLimit) : m_limit(limit) {}
    CEditActionManager(const CEditActionManager& other);
    CEditActionManager& operator=(const CEditActionManager& other);
    virtual ~CEditActionManager() = default;

    // Adds the step at the head, deleting the oldest first when the list is full.
    void PushSlot(std::unique_ptr<CEditActionSlot> slot);
    // Takes the newest step out of the list; null when it is empty.
    std::unique_ptr<CEditActionSlot> TakeHead();
    const CEditActionSlot* GetHead() const { return m_slots.empty() ? nullptr : m_slots.front().get(); }
    int GetCount() const { return int(m_slots.size()); }
    bool IsEmpty() const { return m_slots.empty(); }
    void RemoveAll() { m_slots.clear(); }
    // Drops empty steps from the head, up to the first step that holds entries.
    void RemoveEmptySlots();
    // Every entry of the item (by GUID) gets code 0: it is skipped, and dropped when its step runs.
    void ClearObjectRefs(const CString& guid);
    // Deletes every entry of the item (by GUID) from every step.
    void RemoveObjectRefs(const CString& guid);
    // Entries of the item oldUid now name newUid and newGuid, with time as creation and modification time.
    void ReplaceObjectId(int oldUid, int newUid, const CString& newGuid, const FILETIME& time);
    // The entries of the item that carry the modification time from take the time to: the item is back
    // in the state they left it in, under a new time.
    void ReplaceObjectStamp(int uid, const FILETIME& from, const FILETIME& to);
    // The name of the newest step's action ("Create", "Editing", "Delete", "Restore", "Accept",
    // "Snooze", "Copy", "Move"); empty for an empty list, an empty head step or an unknown type.
    CString GetActionName() const;

private:
    int m_limit;
    std::list<std::unique_ptr<CEditActionSlot>> m_slots; // newest first
};
