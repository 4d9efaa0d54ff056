// CSearchPaneWnd: the advanced search window, a top-level frame of its own beside the main window. Its
// canvas (CSearchCanvasWnd) holds the criteria bar and the results; the preview pane (CDetailsBar)
// shows the selected result docked at the right or at the bottom (F3 shows or hides it). Enter in the
// text, "&Search" or F5 run the search; the caption counts what was found ("Found 1 item | Advanced
// Search"); Esc closes the window only when "Search"/"ESC" is 1. The placement ("Search"/"Item0") and
// the preview pane ("DB", "DBL", "PCS") are kept when the window closes.
#pragma once

#include "ui/details/CPreviewFrameWnd.h"
#include "ui/search/CSearchCanvasWnd.h"

#include <functional>
#include <memory>

class CItemObjMan;

class QRVN_UISEARCH_EXPORT CSearchPaneWnd : public CPreviewFrameWnd {
public:
    static constexpr UINT kCriteriaId = CSearchCanvasWnd::kCriteriaId;
    static constexpr UINT kPreviewTimer = 1;
    static constexpr UINT kPreviewDelay = 100;
    // The least the canvas keeps beside a preview pane, and what it is remembered as at first (96 DPI).
    static constexpr int kMinCanvasWidth = 671;
    static constexpr int kMinCanvasHeight = 244;
    static constexpr int kFirstCanvasWidth = 669;

    CSearchPaneWnd();
    ~CSearchPaneWnd() override;

    // Makes the window hidden at the place; closed: what the window's owner does when the window is
    // closed (it destroys the window). RestoreWindowState then places and shows it.
    BOOL CreateSearchWindow(CItemObjMan* items, const RECT& place, std::function<void()> closed);
    // The stored placement when it is whole and lies on a monitor (shown as stored, minimised shown
    // normal or maximised), with the preview pane as it was; otherwise centred over the main window
    // (the work area without one) with the preview pane at the bottom.
    void RestoreWindowState();
    // Writes the placement and the preview pane's state to "Search".
    void SaveWindowState();

    // Runs the search: with rebuild the criteria are read from the bar first (nothing happens when the
    // bar refuses them). A code other than 0, 1 and 0x80040500 to 0x8004052F ends the session.
    HRESULT Search(BOOL rebuild);
    // F5: searches again when the criteria give a text in some field or a date condition.
    void RefreshSearch();
    void SetSearchKind(int kind);
    int GetSearchKind() const;
    void SetSearchText(const CString& text);
    CSearchCanvasWnd& Canvas() { return m_canvas; }
    CSearchViewWnd& View() { return m_canvas.View(); }
    CSearchDialogBarControls& Criteria() { return m_canvas.Criteria(); }
    // The search text's edit box.
    HWND GetTextBox() const;
    static CString ResultCaption(int count);
    // "Search"/"ESC".
    BOOL ClosesOnEsc() const { return m_closeOnEsc; }
    // The least the canvas keeps beside the pane: 671 x 244 at 96 DPI, at least the criteria bar's width.
    SIZE GetMinCanvas() const override;
    // "Customi&ze...": the "Advanced Search" sheet (results' font, columns, sort order and the preview's
    // place); without the sheets installed, a menu of where the preview pane goes (Right, Bottom, Off).
    void CustomizePane();
    void RunCustomizeSheet();
    // The command of the pane's present position (35156 right, 35157 bottom, 35158 off).
    UINT PreviewPositionCommand() const;
    // "&Go to Folder": the main window shows the focused result's folder with the result selected.
    BOOL GoToFolder();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int OnCreateWindow();
    BOOL OnSearchCommand(UINT id);
    CWnd* GetPreviewCanvas() override { return &m_canvas; }
    void OnPreviewShown() override { RestartPreviewTimer(); }
    void RestartPreviewTimer();

    CItemObjMan* m_items = nullptr;
    std::function<void()> m_closed;
    CSearchCanvasWnd m_canvas;
    BOOL m_closeOnEsc = FALSE;
};
