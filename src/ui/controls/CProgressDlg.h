// CProgressDlg: the captionless "please wait" window shown while the user-interface thread does a long
// job (backing up, restoring, importing ...): one line of text over an endless marquee bar, in the
// colours of the visual manager's dialogs (dark in the dark theme). It has no
// button and cannot be cancelled; the caller destroys it when the job ends. Order of use: construct,
// CreateAndShow, the job, Stop, DestroyWindow.
#pragma once

#include "controls/CProgressCtrl.h"
#include "draw/CGdiObject.h"
#include "framework/CDialog.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CProgressDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 394;
    static constexpr int kTextId = 1036;
    static constexpr int kBarId = 1538;
    static constexpr UINT_PTR kStepTimer = 1;
    static constexpr UINT kStepPeriod = 500; // ms

    CProgressDlg() : CDialog(kTemplateId) {}

    // Makes the window owned by and centred over the parent (null: the screen) with the text, shows it
    // and paints it before returning. Only paint is handled here: the user's clicks and keys and the
    // commands posted meanwhile wait in the queue until the caller's job ends, so none of them runs in
    // the middle of it. False (logged) when the window cannot be made.
    bool CreateAndShow(CWnd* parent, const CString& text);
    // No more steps; the window stays until the caller destroys it.
    void Stop();

    UINT_PTR GetStepTimer() const { return m_stepTimer; }
    CProgressCtrl& GetBar() { return m_bar; }

    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The manager's dialog colours into the brush and the bar; false without the flat manager.
    bool TakeThemeColors();

    UINT_PTR m_stepTimer = 0;
    COLORREF m_text = 0;
    COLORREF m_backgroundColor = 0;
    CBrush m_background; // the theme's, while the flat manager draws
    CProgressCtrl m_bar;
};
