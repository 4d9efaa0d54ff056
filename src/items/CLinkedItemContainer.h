// CLinkedItemContainer: the links of an item or of a stored exception to other items. Each record
// (CLinkedItemInfo) carries a pending operation that the next save carries out.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

// Pending operations of a link record.
namespace linkstate {
constexpr int kStored = 0;
constexpr int kNew = 1;                // to be inserted
constexpr int kRemoved = 2;            // to be deleted, not yet saved
constexpr int kHiddenInOccurrence = 3; // a link of the series hidden in this occurrence
} // namespace linkstate

class QRVN_ITEMS_EXPORT CLinkedItemInfo {
public:
    CLinkedItemInfo() = default;
    CLinkedItemInfo(const CLinkedItemInfo&) = default;
    CLinkedItemInfo& operator=(const CLinkedItemInfo&) = default;
    virtual ~CLinkedItemInfo();

    int m_linkedUid = 0;  // UIDR: the item the link points to
    int m_linkedKind = 0; // OBJ: that item's kind
    int m_value = 0;      // carried and copied
    COleDateTime m_date;  // carried and copied
    int m_flags = 0;      // bit 0: the link belongs to one occurrence of a recurring event
    int m_state = linkstate::kStored;
};

class QRVN_ITEMS_EXPORT CLinkedItemContainer : public CArray<CLinkedItemInfo> {
public:
    // Records not removed (state other than kRemoved).
    int GetActiveCount() const;
    // Takes over a stored exception's links: drops own links to the items that the other list marks
    // removed or hidden, then appends copies of the other list's new links.
    void MergeFrom(const CLinkedItemContainer& other);
    // For an item (or occurrence) saved as a new one: links to remove are dropped, hidden series links
    // become links to remove (flags 0), and stored links become inserts (with onlyOccurrenceLinks only
    // those of the occurrence, flags 1).
    void MarkForCopy(int onlyOccurrenceLinks);
};
