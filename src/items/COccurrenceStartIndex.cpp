/*
 * Caches a sorted view of the exceptions and checks it against a process-wide generation counter.
 * NoteChange raises the counter, and For rebuilds when the generation or the list size differs
 * from what the cached build recorded. The entries hold plain pointers: shared ownership keeps the
 * vectors alive, not the exceptions.
 */
#include "items/COccurrenceStartIndex.h"

#include "items/CEventInstance.h"

#include <algorithm>

namespace {

std::atomic<uint64_t>& Generation()
{
    static std::atomic<uint64_t> generation{1};
    return generation;
}

} // namespace

COccurrenceStartIndex& COccurrenceStartIndex::operator=(const COccurrenceStartIndex&)
{
    // Drops the cache instead of copying it, because the other index's entries point to exceptions
    // of another list.
    m_built.store(nullptr);
    return *this;
}

void COccurrenceStartIndex::NoteChange() { Generation().fetch_add(1, std::memory_order_acq_rel); }

std::shared_ptr<const COccurrenceStartIndex::Entries>
COccurrenceStartIndex::For(const COwningPtrArray<CEventInstance>& exceptions) const
{
    // Read the generation before the list: a change made while building makes the next use build again.
    const uint64_t generation = Generation().load(std::memory_order_acquire);
    const int count = exceptions.GetSize();
    std::shared_ptr<const Built> built = m_built.load();
    if (built && built->generation == generation && built->count == count)
        return built->entries;
    auto entries = std::make_shared<Entries>();
    entries->sorted.reserve(size_t(count));
    for (const CEventInstance* exception : exceptions) {
        if (!exception)
            continue;
        const COleDateTime& start = exception->GetStart();
        // Raw OLE dates before 30 December 1899 run backwards within a day (-1.75 is later than
        // -1.25), so the sort key is converted first.
        if (start.GetStatus() == COleDateTime::valid)
            entries->sorted.push_back({COleDateTime::ToContinuous(start.m_dt), exception});
        else
            entries->undated.push_back(exception);
    }
    std::stable_sort(entries->sorted.begin(), entries->sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.start < b.start; });
    auto fresh = std::make_shared<Built>();
    fresh->generation = generation;
    fresh->count = count;
    fresh->entries = entries;
    // Two threads may build at once; the last store stays cached, and each returns its own
    // entries.
    m_built.store(fresh);
    return entries;
}
