// The status bar's panes, the synchronization progress and the synchronize-now command.
#include "ui/mainframe/CMainWnd.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "framework/CCmdUI.h"
#include "framework/CWinApp.h"
#include "platform/dates/COleDateTime.h"
#include "ui/extensions/CVLMFCRibbonProgress.h"
#include "ui/mainframe/IMainWndHost.h"
#include "ui/extensions/MainCommands.h"

// Fills the bar in a fixed order: the item count and a separator as plain elements, then the
// progress and the synchronize pane as extended ones. A failure of either Create call returns
// FALSE; elements already added stay with the bar.
BOOL CMainWnd::CreateStatusBar()
{
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | 0x8200, statuspane::kBarId))
        return FALSE;
    auto* items = new CMFCRibbonStatusBarPane();
    items->SetID(cmd::kStatusItems);
    items->SetText(u"");
    m_statusBar.AddElement(items, u"Displayed Items");
    items->SetText(u""); // the label names the pane; the pane itself starts empty
    m_statusBar.AddElement(new CMFCRibbonSeparator(), nullptr);

    auto* progress = new CVLMFCRibbonProgress(100, 18);
    progress->SetID(cmd::kSyncProgress);
    // The bar takes the element over only in AddExtendedElement, so after a failed Create it is
    // still ours to delete.
    if (!progress->Create(&m_statusBar)) {
        delete progress;
        return FALSE;
    }
    // The element joins the bar while it holds a text of full length, with a date and a time in
    // it; the text is cleared only afterwards.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    CString sample;
    sample.Format(u"Synchronized %s %s", now.Format(VAR_DATEVALUEONLY).GetString(),
                  now.Format(VAR_TIMEVALUEONLY).GetString());
    progress->SetProgressState(FALSE, sample.GetString(), FALSE, &m_statusBar);
    m_statusBar.AddExtendedElement(progress, u"Synchronization Status");
    progress->SetText(u""); // the label names the element; it shows nothing until a synchronization is told

    auto* sync = new CVLMFCRibbonStatusBarPane();
    sync->SetID(cmd::kSyncNow);
    m_statusBar.AddExtendedElement(sync, u"Synchronization with Google");
    sync->SetText(u"");
    return TRUE;
}

void CMainWnd::SetStatusItemCount(int count)
{
    m_statusBar.SetItemCount(count);
}

void CMainWnd::UpdateSyncStatusText()
{
    // A missing element and one of another class both give null here, and the update is then
    // dropped.
    auto* progress = dynamic_cast<CVLMFCRibbonProgress*>(m_statusBar.FindElement(cmd::kSyncProgress));
    if (!progress)
        return;
    CString text;
    HRESULT last = S_OK;
    m_host.GetSyncStatus(text, last);
    // Any result other than S_OK counts as an error here, even a success code such as S_FALSE.
    progress->SetProgressState(last != S_OK, text.GetString(), TRUE, &m_statusBar);
}

// Handles the progress message: 0 hides the bar, 1 starts it, 2 moves it to value, and any other
// number advances it by a step. value is read only for 2.
LRESULT CMainWnd::OnSyncProgress(WPARAM what, LPARAM value)
{
    auto* progress = dynamic_cast<CVLMFCRibbonProgress*>(m_statusBar.FindElement(cmd::kSyncProgress));
    if (!progress)
        return 0;
    switch (what) {
    case 0:
        progress->HideProgress();
        break;
    case 1:
        progress->StartProgress(&m_statusBar);
        break;
    case 2:
        progress->SetProgressPos(int(value));
        break;
    default:
        progress->StepProgress();
        break;
    }
    progress->Redraw();
    return 0;
}

void CMainWnd::OnSyncNow()
{
    // Posted rather than sent, so this handler returns before the hidden frame starts on the
    // command.
    if (HWND hidden = m_host.GetHiddenFrame())
        ::PostMessageW(hidden, WM_COMMAND, cmd::kSyncNow, 0);
}

void CMainWnd::OnUpdateSyncNow(CCmdUI* ui)
{
    ui->Enable(m_host.CanSynchronize() && HiddenFrameRuns(cmd::kSyncNow));
}
