// EventListTable: an event list of twelve columns (kind, recurring, reminder, attachment and priority
// glyphs, title, location, start, end, duration, categories and folder) over the report table, and the
// events it is filled with, made into rows by the program's own row builders: a week of meetings with
// long subjects, Greek and other non-Latin names, recurring and all-day events, categories with and
// without colours, two folders.
#pragma once

#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/tables/CBaseTableReport.h"

namespace tabletest {

constexpr int kWorkFolder = 500;
constexpr int kHomeFolder = 501;

class EventListTable : public CBaseTableReport {
public:
    EventListTable();
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;

    // Rows of `count` events (the realistic ones first, then generated ones), built by the row builders.
    void FillEvents(int count);
    int opened = 0;
    int newItems = 0;
    void OpenSelectedItem() override { ++opened; }
    void RequestNewItem() override { ++newItems; }

    CCategoryMan categories;
    CDbTreeFolderStorage folders;
};

// The default columns of the event list, in order.
extern const UINT kEventListColumns[12];

} // namespace tabletest
