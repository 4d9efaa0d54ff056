// CEditObjInfo: one entry of an undo or redo step: what a table or view action did to one item, and a
// kept copy of the parts of the item that the action changed, so that carrying the step out writes the
// kept parts back and keeps the replaced ones for the way back.
//
// The kept copy always carries the item's identifier, GUID, current user and modification time; a
// copy whose parts were kept carries itemload::kCarriesChange, which is also what lets the item
// classes take the parts over (CBaseObj::ApplyUpdate). The entry owns its copy; copying an entry
// copies the kept copy too.
#pragma once

#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

#include <memory>

class CBaseObj;
class CContactObj;
class CEventObj;
class CNoteObj;
class CTaskObj;

// What the action did to the entry's item (the entry's code).
namespace editcode {
constexpr int kDisabled = 0;        // skipped, and dropped at the next execution of its step
constexpr int kCreated = 1;
constexpr int kChanged = 2;
constexpr int kDeleted = 4;         // moved into the deleted items
constexpr int kChangedDeleted = 5;  // changed and moved into the deleted items
constexpr int kPurged = 6;          // deleted for good
constexpr int kRestored = 7;        // restored out of the deleted items
} // namespace editcode

class QRVN_ITEMMAN_EXPORT CEditObjInfo {
public:
    CEditObjInfo() = default;
    // Takes the kept copy (a clone of the item, of the item's kind).
    explicit CEditObjInfo(CBaseObj* keptCopy);
    CEditObjInfo(const CEditObjInfo& other);
    CEditObjInfo& operator=(const CEditObjInfo& other);
    CEditObjInfo(CEditObjInfo&&) noexcept = default;
    CEditObjInfo& operator=(CEditObjInfo&&) noexcept = default;
    ~CEditObjInfo();

    // Records the item's parts named by the two change words (CItemChangeRecord.h) into the kept copy,
    // by the item's kind: events as a series, contacts, notes and tasks; other kinds do nothing. The
    // kept copy must exist and be of the item's kind.
    void Store(int code, const CBaseObj& item, DWORD fieldMask, DWORD changeFlags);
    void StoreContact(int code, const CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    void StoreNote(int code, const CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    void StoreTask(int code, const CTaskObj& task, DWORD fieldMask, DWORD changeFlags);
    // With occurrence set, the occurrence of the instance date is kept as an exception of the copy (the
    // item's stored exception, or one built from the series and marked to go back to the series).
    void StoreEvent(int code, const CEventObj& event, BOOL occurrence, const COleDateTime& instanceDate,
                    DWORD fieldMask, DWORD changeFlags);
    // After the entry was carried out: takes from the item (the state the step has just replaced) the
    // parts the entry's words name, and the item's folder, so that the entry now leads the other way.
    // A copy without kept parts only takes the folder; kinds other than 3 to 6 are ignored.
    void UpdateFromItem(const CBaseObj& item);

    // The entry's item: its kept copy's identifier and GUID (0 and empty without a copy).
    int GetItemUid() const;
    CString GetItemGuid() const;

    int m_code = editcode::kDisabled;
    int m_folderUid = 0;
    DWORD m_fieldMask = 0;
    DWORD m_changeFlags = 0;
    std::unique_ptr<CBaseObj> m_item; // the kept copy
    int m_spare = 0;
    // The item's modification time before the step changed it (or, after a redo, before the redo):
    // when Undo takes the step back, older steps that left the item at that time apply to it again.
    FILETIME m_stampBefore{};

private:
    // The parts of item that the words name go into the kept copy, and the identity that every kept
    // copy carries.
    void KeepParts(const CBaseObj& item);
    void KeepOccurrence(const CEventObj& event, const COleDateTime& instanceDate);
};
