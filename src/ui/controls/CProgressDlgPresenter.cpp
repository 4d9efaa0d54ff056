/*
 * Keeps at most one progress dialog alive and drives its bar from Begin to End. Without a dialog
 * the other calls do nothing, so a failed Begin needs no special care from the caller.
 */
#include "ui/controls/CProgressDlgPresenter.h"

#include "ui/controls/CProgressDlg.h"

CProgressDlgPresenter::CProgressDlgPresenter() = default;

CProgressDlgPresenter::~CProgressDlgPresenter()
{
    End();
}

bool CProgressDlgPresenter::Begin(HWND owner, const CString& text)
{
    // A run still open is closed first, and each run starts in marquee mode.
    End();
    m_marquee = true;
    m_dialog = std::make_unique<CProgressDlg>();
    if (!m_dialog->CreateAndShow(owner ? CWnd::FromHandle(owner) : nullptr, text)) {
        m_dialog.reset();
        return false;
    }
    return true;
}

void CProgressDlgPresenter::Step()
{
    if (m_dialog && m_dialog->GetBar().m_hWnd)
        m_dialog->GetBar().StepIt();
}

void CProgressDlgPresenter::SetMarquee(bool marquee)
{
    m_marquee = marquee;
    if (!m_dialog || !m_dialog->GetBar().m_hWnd)
        return;
    CProgressCtrl& bar = m_dialog->GetBar();
    if (marquee) {
        bar.ModifyStyle(PBS_SMOOTH, PBS_MARQUEE);
        bar.SetMarquee(TRUE, 0);
    } else {
        // The marquee is stopped while its style is still set; switching it on goes the other way
        // round, style first.
        bar.SetMarquee(FALSE, 0);
        bar.ModifyStyle(PBS_MARQUEE, PBS_SMOOTH);
        bar.SetPos(0);
    }
}

void CProgressDlgPresenter::Complete()
{
    if (!m_dialog)
        return;
    m_dialog->Stop();
    // A marquee bar has no end position, so only a measured one is filled up.
    if (!m_marquee && m_dialog->GetBar().m_hWnd)
        m_dialog->GetBar().SetPos(kRange);
}

void CProgressDlgPresenter::End()
{
    if (!m_dialog)
        return;
    m_dialog->Stop();
    if (m_dialog->m_hWnd)
        m_dialog->DestroyWindow();
    m_dialog.reset();
}

CProgressDlgPresenter& GetProgressDlgPresenter()
{
    static CProgressDlgPresenter presenter;
    return presenter;
}
