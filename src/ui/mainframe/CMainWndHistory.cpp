// The Back and Forward commands: places taken off the history lists until one can be shown.
#include "ui/mainframe/CMainWnd.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "framework/CWinApp.h"
#include "core/log/CLogMan.h"
#include "framework/CCmdUI.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/CNavigateActionManager.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/mainframe/IMainWndHost.h"

namespace {

void LogMissingFolder(int id)
{
    CString text;
    text.Format(u"%d", id);
    QLOG_ERROR(E_FAIL, text);
}

} // namespace

void CMainWnd::OnBack()
{
    MoveBackOrForward(true);
}

void CMainWnd::OnForward()
{
    MoveBackOrForward(false);
}

void CMainWnd::OnUpdateBack(CCmdUI* ui)
{
    ui->Enable(!GetBackHistory().IsEmpty());
}

void CMainWnd::OnUpdateForward(CCmdUI* ui)
{
    ui->Enable(!GetForwardHistory().IsEmpty());
}

// Takes one place after another off the chosen list until one can be shown. A place that is passed
// over is not put back, so each pass shortens the list and the loop ends at the latest when
// TakeHead returns nothing; the view then stays where it was.
void CMainWnd::MoveBackOrForward(bool back)
{
    CNavigateActionManager& from = back ? GetBackHistory() : GetForwardHistory();
    // The place left goes to the other list: Back records it forward, Forward back (keeping forward).
    auto recordLeft = [&](ICanvasView* view) { view->PublishFolderSelection(back ? FALSE : TRUE, FALSE); };
    while (true) {
        ICanvasView* view = GetActiveView();
        if (!GetActiveSection() || !view)
            return;
        std::unique_ptr<CNavigateActionSlot> place = from.TakeHead();
        if (!place)
            return;
        const int active = GetActiveSection();
        if (place->m_kind != active) {
            CChangeActiveSectionParams request;
            // recordLeft files the place being left, so the activation is asked not to record the
            // move itself.
            request.m_recordHistory = 0;
            if (place->m_kind == section::kCalendar) {
                recordLeft(view);
            } else if (place->m_folders.GetSize() == 1) {
                // The folder is looked up first, as it may be gone since the place was recorded.
                // If it is, the section is still activated below and the search ends here.
                const int id = place->GetFolderId();
                CFolderInfo folder;
                if (m_host.FindFolder(id, folder)) {
                    recordLeft(view);
                    if (m_navigation)
                        m_navigation->SelectSectionFolder(place->m_kind, id);
                } else {
                    LogMissingFolder(id);
                }
            }
            ActivateSection(place->m_kind, TRUE, &request);
            return;
        }
        // Within the active section only a place with exactly one folder can be shown; a calendar
        // place, or one with no folder or several, is dropped and the next one tried.
        if (active == section::kCalendar || place->m_folders.GetSize() != 1)
            continue;
        const int id = active == section::kFolders ? place->m_folders[0].m_uid : place->GetFolderId();
        CFolderInfo folder;
        if (!m_host.FindFolder(id, folder)) {
            LogMissingFolder(id);
            continue;
        }
        CChangeActiveSectionParams request;
        request.m_recordHistory = 0;
        // Recorded before the selection changes, since it publishes the folder selection of the
        // view being left, and only once the folder is known to exist, so dropped places leave no
        // entry on the other list.
        recordLeft(view);
        if (active == section::kFolders) {
            if (m_navigation)
                m_navigation->SelectFolder(id);
            OpenFolder(id, TRUE, &request);
        } else {
            if (m_navigation)
                m_navigation->SelectSectionFolder(active, id);
            ReloadFromNavigation(1, &request);
        }
        return;
    }
}
