// CVLMFCRibbonProgress: the status bar's synchronization element: a marquee progress bar while a
// synchronization runs, else the last result's text, with the warning icon when it needs attention;
// a double click asks for the synchronization log. CVLMFCRibbonStatusBarPane is the pane beside it,
// known by its class.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/CMFCRibbonStatusBarPane.h"
#include "ui/extensions/CProgressBar.h"
#include "ui/extensions/LibraryExport.h"


class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonProgress : public CMFCRibbonBaseElement {
    DECLARE_DYNCREATE(CVLMFCRibbonProgress)
public:
    CVLMFCRibbonProgress() : CVLMFCRibbonProgress(18, 18) { m_nID = 0; }
    CVLMFCRibbonProgress(int width, int height);

    // The progress control, a hidden child of the status bar running its marquee.
    BOOL Create(CWnd* statusBar);
    // A result: the warning, the tooltip, the text (when setText), sized for the text given.
    void SetProgressState(BOOL warning, LPCWSTR text, BOOL setText, CWnd* statusBar);
    void StartProgress(CWnd* statusBar);
    void SetProgressPos(int position);
    void StepProgress();
    // The bar hidden, the result shown again.
    void HideProgress();

    BOOL IsWarning() const { return m_bWarning; }
    BOOL IsProgressShown() const;
    CSize GetRegularSize(HDC) override { return m_sizeRegular; }
    void OnAfterChangeRect(HDC dc) override;
    void OnDraw(HDC dc) override;
    void OnLButtonDblClk(CPoint point) override;
    CString GetToolTipText() const override { return m_strToolTip; }
    CSize GetIconSize() const { return m_sizeIcon; }
    CProgressBar& GetProgressBar() { return m_wndProgress; }

private:
    BOOL m_bWarning = FALSE;
    CSize m_sizeRegular{18, 18};
    CSize m_sizeIcon;
    HICON m_hIcon = nullptr;
    CProgressBar m_wndProgress;
    CString m_strToolTip;
};

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonStatusBarPane : public CMFCRibbonStatusBarPane {
    DECLARE_DYNCREATE(CVLMFCRibbonStatusBarPane)
public:
    CVLMFCRibbonStatusBarPane() = default;
};
