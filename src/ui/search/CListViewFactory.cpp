/*
 * Maps a view kind to a newly made list view that the caller owns; the event list can also be had
 * under its calendar type, without a cast.
 */
#include "ui/search/CListViewFactory.h"

#include "ui/search/CDeletedItemsViewWnd.h"
#include "ui/search/CEventViewWnd.h"

std::unique_ptr<CBaseViewWnd> CListViewFactory::MakeListView(int viewKind)
{
    if (viewKind == CEventViewWnd::kViewKind)
        return std::make_unique<CEventViewWnd>();
    if (viewKind == CDeletedItemsViewWnd::kViewKind)
        return std::make_unique<CDeletedItemsViewWnd>();
    return nullptr;
}

std::unique_ptr<CBaseViewCalendar> CListViewFactory::MakeEventListView()
{
    return std::make_unique<CEventViewWnd>();
}
