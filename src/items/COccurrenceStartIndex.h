// COccurrenceStartIndex: a series' stored exceptions sorted by their local start, so that the walks in
// the order the user sees find the moved occurrences near a date among a few neighbours instead of
// converting the start of every exception the series has.
//
// The index is built on first use and again whenever it may be stale: after any change of an
// exception's times anywhere in the process (NoteChange, called by the setters of CEventInstance and by
// the series' list operations) or when the list's size differs. Deleted exceptions stay in it (their
// state is asked at each use). A copy starts empty. Concurrent readers of one series are safe: each
// holds the entries it was given while another may build newer ones.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CEventInstance;

class QRVN_ITEMS_EXPORT COccurrenceStartIndex {
public:
    struct Entry {
        double start; // the exception's local start on the continuous day scale
        const CEventInstance* exception;
    };
    struct Entries {
        std::vector<Entry> sorted;                   // exceptions with a valid start, by start
        std::vector<const CEventInstance*> undated;  // the others, which no date bound can exclude
    };

    COccurrenceStartIndex() = default;
    COccurrenceStartIndex(const COccurrenceStartIndex&) {}
    COccurrenceStartIndex& operator=(const COccurrenceStartIndex&);

    // The exceptions of the list, sorted by local start (ties keep the list's order, that of the instance
    // dates); the entries stay valid for as long as the caller holds them.
    std::shared_ptr<const Entries> For(const COwningPtrArray<CEventInstance>& exceptions) const;

    // Some exception's times or some series' exception list changed: every index is rebuilt at its next use.
    static void NoteChange();

private:
    struct Built {
        uint64_t generation = 0;
        int count = 0;
        std::shared_ptr<const Entries> entries;
    };
    mutable std::atomic<std::shared_ptr<const Built>> m_built;
};
