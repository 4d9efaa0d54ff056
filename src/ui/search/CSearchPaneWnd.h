// CSearchPaneWnd: the advanced search window, a top-level window of its own beside the main window:
// at its top the criteria (what to look for: events, contacts, notes or tasks; the text; "&Search"),
// below them the results (CSearchViewWnd). Enter in the text, the button or F5 run the search; the
// caption counts what was found ("Found 1 item | Advanced Search"); Esc closes the window only when
// "Search"/"ESC" is 1.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/search/CSearchViewWnd.h"

#include <functional>

class CItemObjMan;

class QRVN_UISEARCH_EXPORT CSearchPaneWnd : public CBaseWnd {
public:
    static constexpr UINT kKindId = 1001;
    static constexpr UINT kTextId = 1006;
    static constexpr UINT kSearchButtonId = 1007;
    // The kinds of the "Look for" list, in its order.
    static constexpr int kKinds[] = {searchkind::kEvents, searchkind::kContacts, searchkind::kNotes, searchkind::kTasks};

    // closed: what the window's owner does when the window is closed (it destroys the window).
    BOOL CreateSearchWindow(CItemObjMan* items, const RECT& place, std::function<void()> closed);
    // Runs the search: with rebuild the criteria are read from the controls first (nothing happens
    // without a text). A code other than 0, 1 and 0x80040500 to 0x8004052F ends the session.
    HRESULT Search(BOOL rebuild);
    void SetSearchKind(int kind);
    int GetSearchKind() const;
    void SetSearchText(const CString& text);
    CSearchViewWnd& View() { return m_view; }
    HWND GetTextBox() const { return m_text; }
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

    CItemObjMan* m_items = nullptr;
    std::function<void()> m_closed;
    HWND m_kindLabel = nullptr, m_kind = nullptr, m_textLabel = nullptr, m_text = nullptr, m_button = nullptr;
    CSearchViewWnd m_view;
    BOOL m_closeOnEsc = FALSE;
    CBrush m_labelBrush;
    COLORREF m_labelBrushColor = 0;
};
