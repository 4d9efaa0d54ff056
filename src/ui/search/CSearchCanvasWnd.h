// CSearchCanvasWnd: the client area of the advanced search window beside its preview pane: the criteria
// bar (CSearchDialogBarControls) over the whole width at the top and the results (CSearchViewWnd) below
// it. The bar's "&Search" and "Customi&ze..." go on to the window.
#pragma once

#include "ui/controls/CBaseWnd.h"
#include "ui/search/CSearchDialogBarControls.h"
#include "ui/search/CSearchViewWnd.h"

class CItemObjMan;

class QRVN_UISEARCH_EXPORT CSearchCanvasWnd : public CBaseWnd {
public:
    static constexpr UINT kCriteriaId = 30790;

    void SetItemManager(CItemObjMan* items) { m_items = items; }
    CSearchDialogBarControls& Criteria() { return m_criteria; }
    CSearchViewWnd& View() { return m_view; }
    // The criteria bar's height (its template's), a default before it exists.
    int CriteriaHeight() const;
    // The criteria bar's own width (its template's): the least the canvas may be.
    int CriteriaWidth() const;
    // The results table takes the kind chosen in the bar (its columns, no rows).
    void OnKindChanged(int kind);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL CreateCriteria();
    BOOL CreateResults();
    void Layout(int width, int height);

    CItemObjMan* m_items = nullptr;
    CSearchDialogBarControls m_criteria;
    CSearchViewWnd m_view;
    int m_criteriaWidth = 0;
};
