// IViewFilter: the test a view applies to the items it shows (text search by item kind, folders and
// categories, then the date test on the chosen date field). Items ask it once per filtering pass and
// cache the answer in the pass's record; the occurrences of a recurring event are asked with their
// stored exception, so that the exception's own values count.
//
// The model declares it because the occurrence cursor (CEnumVInstancesInfo) asks it; the views'
// filter record (CViewFilter, items/views) implements it.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;
class CEventInstance;

class QRVN_ITEMS_EXPORT IViewFilter {
public:
    virtual ~IViewFilter() = default;
    // Whether the item (with the exception's values where it overrides them, when one is given)
    // passes the filter.
    virtual BOOL MatchesItem(const CBaseObj& item, const CEventInstance* exception) const = 0;
};
