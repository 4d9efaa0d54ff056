/*
 * Reads a component's properties once into a vector and notes in m_first where each kind first
 * occurs. Lookups then start from that table and fall back to a linear search only when the list
 * is too long for it.
 */
#include "exchange/ICalPropertyIndex.h"


ICalPropertyIndex::ICalPropertyIndex(icalcomponent* component)
    : m_inner(component ? icalcomponent_get_inner(component) : nullptr)
{
    Rebuild();
}

void ICalPropertyIndex::Rebuild()
{
    m_properties.clear();
    m_first.fill(0);
    if (!m_inner)
        return;
    m_properties.reserve(24); // an event's usual count: one allocation
    for (icalproperty* p = icalcomponent_get_first_property(m_inner, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(m_inner, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        m_properties.push_back({kind, p});
        // The size after push_back is already position + 1: a kind first met at position 0 stores
        // 1, so 0 stays free for "none". The last position stored is 65533; StartOf searches from
        // 65534.
        if (Indexed(kind) && m_first[size_t(kind)] == 0 &&
            m_properties.size() < kTableLimit)
            m_first[size_t(kind)] = uint16_t(m_properties.size());
    }
}

icalproperty* ICalPropertyIndex::FirstBeyondTable(icalproperty_kind kind) const
{
    const size_t start = StartOf(kind);
    return start < m_properties.size() ? m_properties[start].property : nullptr;
}

size_t ICalPropertyIndex::StartOf(icalproperty_kind kind) const
{
    const uint16_t first = m_first[size_t(kind)];
    if (first != 0)
        return first - 1;
    if (m_properties.size() < kTableLimit)
        return m_properties.size();
    // Beyond what the table holds: looked for.
    size_t i = kTableLimit - 1;
    while (i < m_properties.size() && m_properties[i].kind != kind)
        ++i;
    return i;
}
