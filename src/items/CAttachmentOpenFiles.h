// CAttachmentOpenFiles: the temporary copies of stored attachments that the user opened in other
// programs. Each record remembers the attachment, its item and the copy's path, so that a copy the
// other program wrote can be offered for saving back. One list per program, owned by the item
// manager; a watcher thread and the user-interface thread share it under its lock.
//
// Dropping a record never deletes its copy: the file stays where the other program may still use it.
#pragma once

#include "items/CAttachmentInfoOpenFile.h"
#include "items/LibraryExport.h"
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

// What the passes over changed copies ask of the program: the save-back through the database manager
// (0, or the code after the user was told), the news of a stored copy for the views and the item's
// editor, and the window that owns the question.
class QRVN_ITEMS_EXPORT IOpenFileSaveBack {
public:
    virtual ~IOpenFileSaveBack() = default;
    virtual HRESULT SaveBack(CAttachmentInfoOpenFile& record) = 0;
    virtual void OnSavedBack(const CAttachmentInfoOpenFile& record) {}
    virtual HWND GetQuestionOwner() { return nullptr; }
};

// The message (wParam) posted to the list's window when the watcher found changed copies.
constexpr UINT kOpenFilesChangedMessage = 0x8000; // WM_APP
constexpr WPARAM kOpenFilesChangedCode = 8;

class QRVN_ITEMS_EXPORT CAttachmentOpenFiles {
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

    // On the watcher thread, after a file of the copies' folder was written: waits half a second for
    // the writing program to finish, then marks every copy whose last-write time moved as changed and
    // posts kOpenFilesChangedMessage (wParam 8) to the window when one was newly changed. Skipped while
    // checking is off.
    void CheckForChanges();
    // On the user-interface thread for that message: asks for every changed copy whether to store it
    // back; Yes stores it (a refused size keeps it changed, any other failure forgets it), No forgets it.
    void ProcessModifiedFiles(IOpenFileSaveBack& saver);
    // When the program closes: every copy written since it was last seen is asked about as above (the
    // windows are not told), then the list is emptied. Returns 1: the close goes on.
    int CheckOnClose(IOpenFileSaveBack& saver);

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
    // Reads the copy's last-write time; a later one than recorded is recorded with the size. True when
    // the copy was written since.
    bool NoteNewWrite(CAttachmentInfoOpenFile& record);
    // The question for one changed copy, and the save-back on Yes: whether to keep the record.
    bool AskAndSave(CAttachmentInfoOpenFile& record, IOpenFileSaveBack& saver, bool notify);

    mutable CCriticalSection m_lock;
    CArray<CAttachmentInfoOpenFile> m_records;
    HWND m_notifyWindow = nullptr;
    std::atomic<LONG> m_checking{1};
};

// Two occurrence dates name the same occurrence: the same status, and both null or less than half a
// second apart.
QRVN_ITEMS_EXPORT bool IsSameOccurrenceDate(const COleDateTime& a, const COleDateTime& b);
