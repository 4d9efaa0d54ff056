/*
 * Runs the customization sheets modally and hands their results back to the caller. Each sheet
 * lives on the stack for one call. The output arguments are written only after OK, so after a
 * cancel the caller's values stay as they were.
 */
#include "ui/options/CCustomizeViewRunner.h"

#include "ui/options/CCustomizeSearchPaneSheet.h"
#include "ui/options/CCustomizeViewSheet.h"
#include "ui/views/CBaseViewWnd.h"

namespace {
// A modal dialog disables its owner, so the owner should be the whole top-level window and not a
// child view. Without a window handle the argument itself is returned, which may be null.
CWnd* TopLevelOf(CWnd* window)
{
    HWND handle = window ? window->GetSafeHwnd() : nullptr;
    HWND root = handle ? ::GetAncestor(handle, GA_ROOT) : nullptr;
    return root ? CWnd::FromHandle(root) : window;
}
} // namespace

bool CCustomizeViewRunner::Run(CBaseViewWnd& view, int sectionId, CBaseTable& table, bool& reload)
{
    CWnd* owner = TopLevelOf(&view);
    if (IsCalendarKind(sectionId)) {
        CCustomizeViewSheet sheet(&view, sectionId, owner);
        if (sheet.DoModal() != IDOK)
            return false;
        reload = sheet.IsChanged() != FALSE;
        return true;
    }
    CCustomizeViewSheet sheet(&view, sectionId, &table, owner);
    if (sheet.DoModal() != IDOK)
        return false;
    reload = sheet.IsChanged() != FALSE;
    return true;
}

bool CCustomizeViewRunner::RunForTable(CWnd* owner, int sectionId, CBaseTable& table, bool& reload)
{
    CCustomizeViewSheet sheet(nullptr, sectionId, &table, TopLevelOf(owner));
    if (sheet.DoModal() != IDOK)
        return false;
    reload = sheet.IsChanged() != FALSE;
    return true;
}

bool CCustomizeViewRunner::RunSearchSheet(CWnd* owner, CBaseTable* results, int& previewPosition, bool& reload)
{
    CCustomizeSearchPaneSheet sheet(results, previewPosition, TopLevelOf(owner));
    if (sheet.DoModal() != IDOK)
        return false;
    // The position is both input and output: it starts the sheet and is replaced only on OK.
    previewPosition = sheet.GetPreviewPosition();
    reload = sheet.IsChanged() != FALSE;
    return true;
}

bool CCustomizeViewRunner::RunLinkedItems(CWnd* owner, CBaseTable& table)
{
    // There is no view behind this list, and the changed flag is not passed on; the caller learns
    // only whether OK was chosen.
    CCustomizeViewSheet sheet(nullptr, 99, &table, TopLevelOf(owner));
    return sheet.DoModal() == IDOK;
}

CCustomizeViewRunner& GetCustomizeViewRunner()
{
    // Created on the first call and shared by all later ones.
    static CCustomizeViewRunner runner;
    return runner;
}
