// CAttachmentOpenFiles: the temporary copies of stored attachments that the user opened in other
// programs. Each record remembers the attachment, its item and the copy's path, so that a copy the
// other program wrote can be offered for saving back. One list per program, owned by the item
// manager; a watcher thread and the user-interface thread share it under its lock.
//
// Dropping a record never deletes its copy: the file stays where the other program may still use it.
#pragma once

#include "items/CAttachmentInfoOpenFile.h"
#include "platform/base/Containers.h"
#include "platform/kernel/Sync.h"

#include <atomic>

class CBaseObj;

// A record's state word while its copy is watched.
namespace openfilestate {
constexpr int kUnchanged = 0;
constexpr int kChanged = 4; // written by the other program, not yet saved back
constexpr int kDropped = 5; // to be removed from the list
} // namespace openfilestate

class CAttachmentOpenFiles {
public:
    // Replaces the record of the same attachment id, or appends a copy.
    void AddOrUpdate(const CAttachmentInfoOpenFile& record);
    // The record of the attachment, or null. The lock is held only for the search: a caller that
    // keeps the pointer holds GetLock() itself.
    CAttachmentInfoOpenFile* FindByAttachmentId(int attachmentUid);
    void Clear();
    // Drops every record of the item when the item is deleted; nothing otherwise.
    void RemoveDeletedItemFiles(const CBaseObj& item);
    void RemoveDeletedItemFiles(int itemUid, DWORD itemStateFlags);
    // After a delete: every record of a deleted item; else, with followingOccurrences, the records
    // of the item's occurrence attachments dated on or after the date; else, with oneOccurrence,
    // those of that date.
    void RemoveItemFiles(const CBaseObj& item, const COleDateTime& occurrence, BOOL oneOccurrence,
                         BOOL followingOccurrences);

    int GetCount() const;
    // A copy of the record at the index (under the lock).
    CAttachmentInfoOpenFile GetAt(int index) const;
    CCriticalSection& GetLock() const { return m_lock; }

    // The window told about changed copies (the hidden application frame).
    void SetNotifyWindow(HWND window);
    HWND GetNotifyWindow() const;
    // 1 lets the watcher compare times, 0 makes it skip (while copies are being written). Returns the
    // previous value.
    LONG ExchangeChecking(LONG checking) { return m_checking.exchange(checking); }
    LONG GetChecking() const { return m_checking; }

private:
    template <typename Predicate>
    void RemoveWhere(Predicate drop);

    mutable CCriticalSection m_lock;
    CArray<CAttachmentInfoOpenFile> m_records;
    HWND m_notifyWindow = nullptr;
    std::atomic<LONG> m_checking{1};
};

// Two occurrence dates name the same occurrence: the same status, and both null or less than half a
// second apart.
bool IsSameOccurrenceDate(const COleDateTime& a, const COleDateTime& b);
