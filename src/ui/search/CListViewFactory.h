// CListViewFactory: the list views of this library by view kind, for the section managers: the event
// list (11) and the deleted-items list (14); null for the kinds it does not make.
#pragma once

#include "ui/search/LibraryExport.h"
#include "ui/views/CBaseViewCalendar.h"

#include <memory>

class QRVN_UISEARCH_EXPORT CListViewFactory {
public:
    static std::unique_ptr<CBaseViewWnd> MakeListView(int viewKind);
    static std::unique_ptr<CBaseViewCalendar> MakeEventListView();
};
