// CInfoPaneWnd: the header bar above the view (control id 59398). At its left, for the calendar views
// (kinds 1 to 4 and 15), the buttons Previous (34733) and Next (34734), which step the view a period
// through the main window; then the caption of the view (a text, or a date fitted to the room); at its
// right the search area with the search box (1376), whose prompt names what the view's kind searches.
// Enter in the box asks the main window to search (WM_APP 20), Esc or the clear button to end the
// search (21); the box taking the focus shows the ribbon's search category of the kind.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/controls/CEditSearchCtrl.h"
#include "ui/extensions/IInfoPane.h"
#include "ui/extensions/MainCommands.h"
#include "ui/views/LibraryExport.h"

class QRVN_UIVIEWS_EXPORT CInfoPaneWnd : public CBaseWnd, public IInfoPane {
public:
    static constexpr UINT kControlId = 59398;
    static constexpr UINT kSearchBoxId = 1376;
    // The tool bar's height and the 10 pixels below it, at 96 DPI.
    static constexpr int kBaseHeight = 24 + 10;
    static constexpr UINT kPreviousCommand = cmd::kPreviousPeriod;
    static constexpr UINT kNextCommand = cmd::kNextPeriod;
    // What the bar posts to the main window as WM_APP.
    static constexpr int kRequestSearch = 20;
    static constexpr int kRequestEndSearch = 21;
    // Search modes: none, results shown, criteria changed in the ribbon while no results are shown.
    static constexpr int kNoSearch = 0;
    static constexpr int kSearchShown = 1;
    static constexpr int kSearchPending = 2;

    CInfoPaneWnd();
    ~CInfoPaneWnd() override;
    using CBaseWnd::Create;
    BOOL Create(CWnd* parent);
    // The height at the screen's DPI.
    static int FixedHeight();
    // The kind of view shown and its caption text.
    void SetUpForView(int viewType, const CString& caption);
    // The kind of the view shown (0 none): the step buttons, the prompt of the search box.
    void SetViewKind(int viewKind);
    int GetViewType() const { return m_nViewType; }
    // Whether the bar shows Previous and Next (the calendar views: 1 to 4 and 15).
    BOOL HasStepButtons() const;
    // The button of the command in client coordinates; empty when the bar does not show it.
    CRect GetStepButtonRect(UINT command) const;
    const CString& GetCaption() const { return m_strCaption; }
    // The view's caption, " | Search Results" after it while the bar is searching. With a valid date the
    // caption is the date instead, as long as the caption's room allows (down to the day number).
    void SetCaption(const CString& text);
    void SetCaption(const CString& text, const COleDateTime* date);
    void SetSearchText(const CString& text);
    CString GetSearchText() const;
    void SetCueText(const CString& text);
    int GetSearchMode() const { return m_nSearchMode; }
    // Mode 2: the ribbon's search fields changed while no results are shown.
    void SetSearchPending();
    BOOL IsSearchBoxActive() const { return m_bSearchActive; }
    CEditSearchCtrl& GetSearchBox() { return m_searchBox; }
    BOOL FocusSearchBox();
    // The caption's font: 12 points at the screen's DPI, normal weight, the desktop's UI face; made
    // again when the DPI changed.
    HFONT GetCaptionFont();
    // The rooms of the caption, the search area and the box in client coordinates (after a layout).
    const CRect& GetCaptionRect() const { return m_captionRect; }
    const CRect& GetSearchAreaRect() const { return m_searchArea; }
    CRect GetSearchBoxRect() const;
    // Lays the bar out for its width.
    void Layout(int width, int height);

    // The prompt and the ribbon's search category (35183 to 35187) of a view kind; empty and 0 for kinds
    // that search nothing.
    static CString SearchPrompt(int viewKind);
    static UINT SearchCategory(int viewKind);

    // IInfoPane.
    BOOL IsPaneVisible() const override;
    int GetPaneHeight() const override { return FixedHeight(); }
    void SetSearchMode(int mode) override;
    void RefreshSearchPrompt() override { SetSearchPending(); }
    void UpdateColors(BOOL onlyHighContrast) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    void PaintStepButton(HDC dc, UINT command);
    UINT StepButtonAt(POINT point) const;
    void SetHotButton(UINT command);
    void ReleaseCaptionFont();
    BOOL CreateSearchBox();
    // The widest prompt in the box's font plus 48 pixels.
    int SearchAreaWidth() const;
    // The caption shown: the date fitted to the caption's room, or the text (with the search mark).
    void UpdateCaptionText();
    void RedrawSearchArea();
    void OnSearchBoxFocus(BOOL fromClick);
    void OnSearchBoxKillFocus(HWND newFocus);
    void PostRequest(int request);
    void EndSearchFromBox();

    HFONT m_hCaptionFont = nullptr;
    int m_nCaptionFontDpi = 0;
    int m_nViewType = 0;
    int m_nSearchMode = kNoSearch;
    BOOL m_bSearchActive = FALSE;
    UINT m_nHotButton = 0;     // the button under the pointer
    UINT m_nPressedButton = 0; // the button pressed and held
    CString m_strText;         // the caption's text as the view gave it
    CString m_strCaption;      // what the caption shows
    COleDateTime m_date;       // the caption's date; null when the caption is a text
    CRect m_captionRect, m_searchArea;
    CEditSearchCtrl m_searchBox;
};
