// CEventTable: the table of the event list (table kind 8, settings of "Events"): one row per event of
// the shown calendars, sorted by start.
#pragma once

#include "ui/search/CListReportTable.h"

class QRVN_UISEARCH_EXPORT CEventTable : public CListReportTable {
public:
    static constexpr int kSettingsKind = 63;
    CEventTable();
};
