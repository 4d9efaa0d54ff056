// ICustomizeViewSheet: the view customization sheet as a view runs it ("Customize Current View").
// The options library implements it and installs itself; without one installed the command does
// nothing.
#pragma once

#include "platform/window/WindowTypes.h"
#include "ui/views/LibraryExport.h"

class CBaseTable;
class CBaseViewWnd;
class CWnd;

class QRVN_UIVIEWS_EXPORT ICustomizeViewSheet {
public:
    virtual ~ICustomizeViewSheet() = default;
    // Runs modally for the view's table whose settings live in the profile section id; true on OK,
    // with reload set when the changed settings need the items read again.
    virtual bool Run(CBaseViewWnd& view, int sectionId, CBaseTable& table, bool& reload) = 0;
    // The same for a table outside the views (the reminder list, the linked-items list), owned by owner.
    virtual bool RunForTable(CWnd* owner, int sectionId, CBaseTable& table, bool& reload) { return false; }
    // The search window's sheet ("Advanced Search"): the results' font, columns and sort order, and where
    // the preview pane goes (position in and out: 0 off, 1 right, 2 bottom).
    virtual bool RunSearchSheet(CWnd* owner, CBaseTable* results, int& previewPosition, bool& reload)
    {
        return false;
    }
};

// The installed sheet (null: none); returns the one it replaces.
QRVN_UIVIEWS_EXPORT ICustomizeViewSheet* GetCustomizeViewSheet();
QRVN_UIVIEWS_EXPORT ICustomizeViewSheet* SetCustomizeViewSheet(ICustomizeViewSheet* sheet);
