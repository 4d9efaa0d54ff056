// CInfoPaneWnd: the header bar above the view (control id 59398). Until the search issue gives it
// its search box and view tools it is a plain bar of its fixed height that shows, for the calendar
// views, the buttons Previous (34733) and Next (34734) at its left, which step the view a period
// through the main window, then the caption of the view below it, and knows whether the view is
// searching.
#pragma once

#include "ui/controls/CBaseWnd.h"
#include "ui/extensions/IInfoPane.h"
#include "ui/extensions/MainCommands.h"
#include "ui/views/LibraryExport.h"

class QRVN_UIVIEWS_EXPORT CInfoPaneWnd : public CBaseWnd, public IInfoPane {
public:
    static constexpr UINT kControlId = 59398;
    // The tool bar's height and the 10 pixels below it, at 96 DPI.
    static constexpr int kBaseHeight = 24 + 10;
    static constexpr UINT kPreviousCommand = cmd::kPreviousPeriod;
    static constexpr UINT kNextCommand = cmd::kNextPeriod;

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent);
    // The height at the screen's DPI.
    static int FixedHeight();
    // The caption of the view type the bar was last set up for.
    void SetUpForView(int viewType, const CString& caption);
    int GetViewType() const { return m_nViewType; }
    // Whether the bar shows Previous and Next (the calendar views: 1 to 4 and 15).
    BOOL HasStepButtons() const;
    // The button of the command in client coordinates; empty when the bar does not show it.
    CRect GetStepButtonRect(UINT command) const;
    const CString& GetCaption() const { return m_strCaption; }
    // The view's own caption (a calendar view's shown period), " | Search Results" after it while the
    // bar is searching.
    void SetCaption(const CString& text);
    void SetSearchText(const CString& text) { m_strSearchText = text; }
    const CString& GetSearchText() const { return m_strSearchText; }
    void SetCueText(const CString& text) { m_strCueText = text; }
    int GetSearchMode() const { return m_nSearchMode; }
    // The caption's font: 12 points at the screen's DPI, normal weight, the desktop's UI face; made
    // again when the DPI changed.
    HFONT GetCaptionFont();

    // IInfoPane.
    BOOL IsPaneVisible() const override;
    int GetPaneHeight() const override { return FixedHeight(); }
    void SetSearchMode(int mode) override { m_nSearchMode = mode; }
    void RefreshSearchPrompt() override {}
    void UpdateColors(BOOL) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    void PaintStepButton(HDC dc, UINT command);
    UINT StepButtonAt(POINT point) const;
    void SetHotButton(UINT command);
    void ReleaseCaptionFont();

    HFONT m_hCaptionFont = nullptr;
    int m_nCaptionFontDpi = 0;
    int m_nViewType = 0;
    int m_nSearchMode = 0;
    UINT m_nHotButton = 0;     // the button under the pointer
    UINT m_nPressedButton = 0; // the button pressed and held
    CString m_strCaption;
    CString m_strSearchText;
    CString m_strCueText;
};
