// CEditSearchCtrl: a one-line search box with a search and a clear button at its right (in its
// frame, so the text never runs under them) and a grey cue text while it is empty and unfocused. The
// clear button shows while there is text or a search stands. The parent hears kSearchNow from the
// search button (not again after a search until the text changes) and kClear from the clear button,
// as WM_NOTIFY with a plain NMHDR.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CCustomEdit.h"

class QRVN_UICONTROLS_EXPORT CEditSearchCtrl : public CCustomEdit {
    DECLARE_DYNAMIC(CEditSearchCtrl)
public:
    static constexpr UINT kTextChanged = UINT(-10004);
    static constexpr UINT kSearchNow = UINT(-10005);
    static constexpr UINT kClear = UINT(-10006);
    static constexpr UINT kLeave = UINT(-10007);
    // Search states.
    static constexpr int kIdle = 0;
    static constexpr int kTyped = 2;
    static constexpr int kSearched = 3;
    static constexpr int kMaxText = 64;

    CEditSearchCtrl();

    // The colours from the flat visual manager's pane block (or plain black on white) and the glyphs.
    void UpdateColors();
    // A change repaints the frame; kIdle also empties the box.
    void SetSearchState(int state);
    int GetSearchState() const { return m_searchState; }
    void SetCueText(const CString& text) { m_cueText = text; }
    const CString& GetCueText() const { return m_cueText; }
    // For the search bar, before subclassing.
    void SetUseVisualManagerColors(BOOL use) { m_useManagerColors = use; }
    void SetPassChangeOn(BOOL pass) { m_passChangeOn = pass; }
    void ShowSearchButton(BOOL show) { m_searchShown = show; }
    BOOL IsClearShown() const { return m_clearShown; }
    BOOL IsSearchShown() const { return m_searchShown; }
    // The buttons in window coordinates (empty when hidden).
    const RECT& GetSearchButtonRect() const { return m_searchRect; }
    const RECT& GetClearButtonRect() const { return m_clearRect; }
    int GetButtonWidth() const { return m_buttonWidth; }
    // Tells the parent; kClear first returns the box to idle and empties it.
    void SendSearchNotify(UINT code);

    // The colours (for the search bar's own colouring).
    COLORREF m_clrBorder = 0, m_clrBackground = 0, m_clrBackgroundFocused = 0, m_clrBackgroundText = 0;
    COLORREF m_clrCue = 0, m_clrTextFocused = 0, m_clrText = 0;
    CBrush m_brushBackground, m_brushFocused, m_brushText;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    struct ButtonState {
        bool in = false;   // the pointer over it while held
        bool hot = false;
        bool down = false;
    };
    enum Button { kNone, kSearchButton, kClearButton };

    void Setup();
    void Layout();
    void RecalcFrame();
    void RedrawFrame();
    void PaintFrame();
    void PaintCue();
    // The button under a point in window coordinates.
    Button ButtonAt(POINT windowPoint) const;
    POINT ClientToWindowPoint(LPARAM lParam) const;
    POINT ScreenToWindowPoint(LPARAM lParam) const;
    ButtonState& State(Button button) { return button == kSearchButton ? m_search : m_clear; }
    bool PressButton(Button button);
    bool PointerMoved(POINT windowPoint);
    bool PointerReleased(POINT windowPoint);
    void ButtonAct(Button button);
    void OnTextChanged();
    bool Active() const;
    void DrawGlyph(HDC dc, const RECT& cell, Button button, COLORREF ink) const;

    BOOL m_clearShown = FALSE;
    BOOL m_searchShown = TRUE;
    int m_gap = 1;
    int m_buttonWidth = 20;
    ButtonState m_search, m_clear;
    int m_searchState = kIdle;
    RECT m_searchRect{}, m_clearRect{};
    int m_iconSize = 16;
    POINT m_ncOrigin{0, 0};
    CFont m_font;
    CString m_cueText;
    BOOL m_useManagerColors = TRUE;
    BOOL m_passChangeOn = FALSE;
    BOOL m_darkGlyphs = FALSE;
};
