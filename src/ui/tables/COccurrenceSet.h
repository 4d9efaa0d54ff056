// COccurrenceSet: the item occurrences met so far, told apart by the drawn items' identity rule (the
// same uid and start status, and both starts null or both valid and less than half a second apart)
// in constant time, so that walking a selection or a drag of any size stays linear. Starts are kept by
// uid, status and the half-second they fall in; a valid start is compared with those of its own and
// the two neighbouring half-seconds. An invalid start is never the same as another, not even itself.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/tables/LibraryExport.h"

#include <unordered_map>
#include <vector>

class QRVN_UITABLES_EXPORT COccurrenceSet {
public:
    // matchOccurrence false: items are told apart by uid alone.
    explicit COccurrenceSet(size_t expected = 0, bool matchOccurrence = true);

    // Adds the occurrence; true when no occurrence the rule calls the same was there yet.
    bool Insert(int uid, const COleDateTime& start);
    bool Contains(int uid, const COleDateTime& start) const;

private:
    struct Key {
        int uid;
        int status;
        long long slot;
        bool operator==(const Key& o) const { return uid == o.uid && status == o.status && slot == o.slot; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    Key KeyOf(int uid, const COleDateTime& start) const;

    bool m_matchOccurrence;
    std::unordered_map<Key, std::vector<double>, KeyHash> m_seen;
};
