/*
 * Remembers item occurrences in a hash map whose key is made of uid, start status and time slot,
 * each key holding the exact starts that fell in it. Insert asks Contains first and stores only
 * what is new. An invalid start is reported as new but not stored.
 */
#include "ui/tables/COccurrenceSet.h"

#include "items/views/CBaseVisualItem.h"

#include <cmath>
#include <functional>

COccurrenceSet::COccurrenceSet(size_t expected, bool matchOccurrence) : m_matchOccurrence(matchOccurrence)
{
    m_seen.reserve(expected);
}

size_t COccurrenceSet::KeyHash::operator()(const Key& k) const
{
    return std::hash<long long>()(k.slot * 1000003LL + k.uid * 31LL + k.status);
}

COccurrenceSet::Key COccurrenceSet::KeyOf(int uid, const COleDateTime& start) const
{
    // Giving every item a null status and slot 0 leaves the uid as the only difference.
    if (!m_matchOccurrence)
        return Key{uid, int(COleDateTime::null), 0};
    const int status = int(start.GetStatus());
    const long long slot =
        status == COleDateTime::valid ? (long long)std::floor(double(start) / kSameOccurrenceDays) : 0;
    return Key{uid, status, slot};
}

bool COccurrenceSet::Contains(int uid, const COleDateTime& start) const
{
    const Key key = KeyOf(uid, start);
    if (key.status == COleDateTime::invalid)
        return false;
    if (key.status == COleDateTime::null)
        return m_seen.count(key) != 0;
    const double value = double(start);
    // Close starts can straddle a slot border: with half-second slots, 0.9 s falls in slot 1 and
    // 1.1 s in slot 2, though only 0.2 s apart. The exact comparison below then decides.
    for (long long slot : {key.slot - 1, key.slot, key.slot + 1}) {
        auto found = m_seen.find(Key{uid, key.status, slot});
        if (found == m_seen.end())
            continue;
        for (double other : found->second)
            if (std::fabs(other - value) < kSameOccurrenceDays)
                return true;
    }
    return false;
}

bool COccurrenceSet::Insert(int uid, const COleDateTime& start)
{
    if (Contains(uid, start))
        return false;
    const Key key = KeyOf(uid, start);
    if (key.status != COleDateTime::invalid)
        m_seen[key].push_back(key.status == COleDateTime::valid ? double(start) : 0.0);
    return true;
}
