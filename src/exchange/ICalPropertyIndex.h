// ICalPropertyIndex: the properties of one component, found in one pass over its properties: the first
// of every kind, and all of a kind in their order. A reader of an event asks for some twenty kinds and
// walks a few repeated ones (extensions, EXDATE, RDATE, RRULE); libical walks the whole list for each,
// so the index replaces a score of walks by one. The index holds while the component's properties are
// neither added nor removed; Rebuild reads them again after a change.
#pragma once

#include "exchange/LibraryExport.h"

#include "core/libraries/LibicalLibrary.h"

#include <array>
#include <cstdint>
#include <vector>

class QRVN_EXCHANGE_EXPORT ICalPropertyIndex {
public:
    // The properties of the component's inner component (the component itself for an item).
    explicit ICalPropertyIndex(icalcomponent* component);

    // Reads the properties again, after some were added or removed.
    void Rebuild();

    // The first property of the kind, as icalcomponent_get_first_property gives it; null when none.
    icalproperty* First(icalproperty_kind kind) const
    {
        // Kinds outside the table (the "any" kind, values of a newer library) are searched for.
        if (!Indexed(kind) || !m_inner)
            return m_inner ? icalcomponent_get_first_property(m_inner, kind) : nullptr;
        const uint16_t first = m_first[size_t(kind)];
        if (first != 0)
            return m_properties[first - 1].property;
        return m_properties.size() < kTableLimit ? nullptr : FirstBeyondTable(kind);
    }

    // Calls visit(property) for every property of the kind, in the order the component holds them (as
    // icalcomponent_get_first_property and get_next_property give them).
    template <class Visit>
    void ForEach(icalproperty_kind kind, Visit&& visit) const
    {
        if (!Indexed(kind)) {
            for (icalproperty* p = m_inner ? icalcomponent_get_first_property(m_inner, kind) : nullptr; p;
                 p = icalcomponent_get_next_property(m_inner, kind))
                visit(p);
            return;
        }
        for (size_t i = StartOf(kind); i < m_properties.size(); ++i)
            if (m_properties[i].kind == kind)
                visit(m_properties[i].property);
    }

    // The component whose properties are indexed; null when there is none.
    icalcomponent* Inner() const { return m_inner; }

private:
    // Positions the table holds: below this many properties.
    static constexpr size_t kTableLimit = 65535;
    static bool Indexed(icalproperty_kind kind) { return kind > ICAL_ANY_PROPERTY && kind <= ICAL_NO_PROPERTY; }
    // The position of the first property of an indexed kind; the end when there is none.
    size_t StartOf(icalproperty_kind kind) const;
    // First for a kind the table holds no position of: none, or one beyond what the table holds.
    icalproperty* FirstBeyondTable(icalproperty_kind kind) const;

    struct Entry {
        icalproperty_kind kind;
        icalproperty* property;
    };

    icalcomponent* m_inner = nullptr;
    std::vector<Entry> m_properties;
    // 1 + the position of the first property of each kind in m_properties; 0 when there is none, or when
    // the first lies beyond what the number holds (searched for then).
    std::array<uint16_t, ICAL_NO_PROPERTY + 1> m_first{};
};
