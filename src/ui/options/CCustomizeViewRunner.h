// CCustomizeViewRunner: the program's customization sheets as the views, the reminder list, the linked
// items and the search window run them (installed as their ICustomizeViewSheet while the program runs).
#pragma once

#include "ui/options/LibraryExport.h"
#include "ui/views/ICustomizeViewSheet.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeViewRunner : public ICustomizeViewSheet {
public:
    // The calendar views (68 to 74) get their calendar page, every other view its table's page.
    bool Run(CBaseViewWnd& view, int sectionId, CBaseTable& table, bool& reload) override;
    bool RunForTable(CWnd* owner, int sectionId, CBaseTable& table, bool& reload) override;
    bool RunSearchSheet(CWnd* owner, CBaseTable* results, int& previewPosition, bool& reload) override;

    // "Linked Items Settings" (99) for the linked-items list of an editor: its font, columns and sort order.
    static bool RunLinkedItems(CWnd* owner, CBaseTable& table);
    // Whether the kind is one of the calendar views' (day, weeks, month, agenda).
    static bool IsCalendarKind(int sectionId) { return sectionId >= 68 && sectionId <= 74; }
};

// The one runner of the process.
QRVN_UIOPTIONS_EXPORT CCustomizeViewRunner& GetCustomizeViewRunner();
