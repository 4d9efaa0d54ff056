#include "exchange/ICalPropertyIndex.h"

namespace {

bool Indexed(icalproperty_kind kind)
{
    return kind > ICAL_ANY_PROPERTY && kind <= ICAL_NO_PROPERTY;
}

} // namespace

ICalPropertyIndex::ICalPropertyIndex(icalcomponent* component)
    : m_inner(component ? icalcomponent_get_inner(component) : nullptr)
{
    if (!m_inner)
        return;
    for (icalproperty* p = icalcomponent_get_first_property(m_inner, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(m_inner, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        if (Indexed(kind) && !m_first[size_t(kind)])
            m_first[size_t(kind)] = p;
    }
}

icalproperty* ICalPropertyIndex::First(icalproperty_kind kind) const
{
    if (!m_inner)
        return nullptr;
    // Kinds outside the table (the "any" kind, values of a newer library) are searched for.
    return Indexed(kind) ? m_first[size_t(kind)] : icalcomponent_get_first_property(m_inner, kind);
}
