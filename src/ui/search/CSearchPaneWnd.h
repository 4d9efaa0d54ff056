// CSearchPaneWnd: the advanced search window, a top-level window of its own beside the main window:
// at its top the criteria bar (CSearchDialogBarControls: kind, folder, text and fields, categories,
// dates; "&Search"), below them the results (CSearchViewWnd). Enter in the text, the button or F5 run the search; the
// caption counts what was found ("Found 1 item | Advanced Search"); Esc closes the window only when
// "Search"/"ESC" is 1.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/search/CSearchDialogBarControls.h"
#include "ui/search/CSearchViewWnd.h"

#include <functional>

class CItemObjMan;

class QRVN_UISEARCH_EXPORT CSearchPaneWnd : public CBaseWnd {
public:
    static constexpr UINT kCriteriaId = 30790;

    // closed: what the window's owner does when the window is closed (it destroys the window).
    BOOL CreateSearchWindow(CItemObjMan* items, const RECT& place, std::function<void()> closed);
    // Runs the search: with rebuild the criteria are read from the bar first (nothing happens when the
    // bar refuses them). A code other than 0, 1 and 0x80040500 to 0x8004052F ends the session.
    HRESULT Search(BOOL rebuild);
    void SetSearchKind(int kind);
    int GetSearchKind() const;
    void SetSearchText(const CString& text);
    CSearchViewWnd& View() { return m_view; }
    // The search text's edit box.
    HWND GetTextBox() const;
    CSearchDialogBarControls& Criteria() { return m_criteria; }
    static CString ResultCaption(int count);
    // "Search"/"ESC".
    BOOL ClosesOnEsc() const { return m_closeOnEsc; }
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL CreateCriteria();
    void Layout(int width, int height);
    int CriteriaHeight() const;
    // The results table takes the kind chosen in the bar (its columns, no rows).
    void OnKindChanged(int kind);

    CItemObjMan* m_items = nullptr;
    std::function<void()> m_closed;
    CSearchDialogBarControls m_criteria;
    CSearchViewWnd m_view;
    BOOL m_closeOnEsc = FALSE;
};
