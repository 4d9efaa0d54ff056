// CAttachmentContainer: the attachment list of an item or of a stored exception. Each record
// (CAttachmentInfo) carries a pending operation that the next save carries out; the list is copied
// record by record with its item.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/Clock.h"
#include "platform/base/Containers.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// Pending operations of an attachment record.
namespace attachstate {
constexpr int kStored = 0;
constexpr int kCopy = 1;              // copy of a stored record, for an item saved as a new item
constexpr int kCopyHidden = 2;        // copy of a series attachment hidden in this occurrence
constexpr int kDuplicate = 3;         // copy for a new item of the same kind
constexpr int kNew = 4;
constexpr int kRemoved = 5;           // removed, not yet saved: the record stays until the save
constexpr int kHiddenInOccurrence = 6; // a series attachment hidden in this occurrence
} // namespace attachstate

class QRVN_ITEMS_EXPORT CAttachmentInfo {
public:
    CAttachmentInfo() = default;
    CAttachmentInfo(const CAttachmentInfo&) = default;
    CAttachmentInfo& operator=(const CAttachmentInfo&) = default;
    virtual ~CAttachmentInfo();

    int m_uid = 0;             // UID_ATTACH; 0 = not stored
    DWORD m_size = 0;          // SIZEI, bytes
    int m_occurrenceFlags = 0; // bit 0: the record belongs to one occurrence of a recurring event
    int m_type = 1;            // ATYPE: 1 content stored in the database, 0 none
    int m_state = attachstate::kStored;
    FILETIME m_modified{};     // DT_MODIFIED, local time
    CString m_user;            // SZ_USER_MODIFIED
    CString m_name;            // NAME; the full path of the file for a record about to be inserted
};

class QRVN_ITEMS_EXPORT CAttachmentContainer : public CArray<CAttachmentInfo> {
public:
    // Records not removed (state other than kRemoved).
    int GetActiveCount() const;
    // Takes over a stored exception's attachments: drops own records whose id the other list
    // marks removed or hidden, then appends copies of the other list's new records.
    void MergeFrom(const CAttachmentContainer& other);
    // For an item stored as a new item of another kind: removed records are dropped, stored ones
    // become copies, hidden series attachments hidden copies.
    void MarkForCopy();
    // For a new item of the same kind: removed records are dropped, stored ones become duplicates.
    void MarkForDuplicate();

private:
    // Drops the records removed but not yet saved: a new item has nothing of them to delete.
    void DropRemoved();
};
