// ICalPropertyIndex: the first property of every kind of one component, found in one pass over its
// properties. A reader of an event asks for some twenty kinds; libical searches the whole list for
// each, so the index replaces a score of searches by one. The index holds while the component's
// properties are neither added nor removed.
#pragma once

#include "exchange/LibraryExport.h"

#include <libical/ical.h>

#include <array>

class QRVN_EXCHANGE_EXPORT ICalPropertyIndex {
public:
    // The properties of the component's inner component (the component itself for an item).
    explicit ICalPropertyIndex(icalcomponent* component);

    // The first property of the kind, as icalcomponent_get_first_property gives it; null when none.
    icalproperty* First(icalproperty_kind kind) const;

private:
    icalcomponent* m_inner = nullptr;
    std::array<icalproperty*, ICAL_NO_PROPERTY + 1> m_first{};
};
