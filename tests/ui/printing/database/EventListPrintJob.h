// The table print styles' test fixture over a real database: events saved as the program saves them and
// kept, then shown as the selected rows of an events list on screen that a job prints from.
#pragma once

#include "ui/printing/database/CalendarPrintJobFixture.h"

#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemVisualItems.h"
#include "ui/search/CEventTable.h"
#include "ui/tables/TableTestHost.h"

#include <gtest/gtest.h>

#include <list>

namespace calendarprinttest {

class EventListPrintJob : public CalendarPrintJob {
protected:
    // An event saved as the program saves it (of the category, its primary one, when one is given),
    // kept for the list's row.
    CEventObj& SaveKept(const char16_t* name, const COleDateTime& start, const COleDateTime& end, bool daily,
                        UINT category = 0)
    {
        m_events.emplace_back();
        CEventObj& event = m_events.back();
        if (category) {
            event.GetCategories().Add(category);
            event.SetPrimaryCategoryUid(category);
        }
        SaveEventAs(event, name, FALSE, start, end, daily);
        return event;
    }
    // The events as selected rows of an events list (one row a series, as the list shows it).
    void List(CEventTable& table)
    {
        ASSERT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 400},
                                   m_host.Wnd(), 1));
        table.SetItemSources(&m_session.item.GetCategoryMan(), &m_session.item.GetFolderTreeStorage());
        table.RefreshFonts();
        table.LoadSettings(1);
        CVisualItemRequest request;
        request.table = table.GetRowSource();
        request.categories = &m_session.item.GetCategoryMan();
        request.folders = &m_session.item.GetFolderTreeStorage();
        for (const CEventObj& event : m_events) {
            CBaseVisualItem* row = nullptr;
            ASSERT_TRUE(CreateVisualItem(event, &row, request));
            row->m_state |= visualstate::kSelected;
            table.AddVisualItem(row);
        }
    }
    std::list<CEventObj> m_events;
    tabletest::CTableHost m_host{0, 0, 1000, 500};
};

} // namespace calendarprinttest
