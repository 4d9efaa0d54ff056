/*
 * Decides when the edited event is checked for conflicts and what the user sees of the result.
 * OnLoaded and OnChanged arm the host's timer, OnTimer runs the finder's check, and the text is
 * shown at once or later from OnSearchDone. ConfirmSave builds its question from the same finder's
 * last result and starts no search of its own.
 */
#include "ui/editors/CEventConflictNotice.h"

#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CEventObj.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"

int ConflictWarningState(bool notice, bool question, bool editable)
{
    if (!editable)
        return 0;
    // The two options are bits: the notice is 1 and the question 2, so both on give 3.
    return (notice ? 1 : 0) | (question ? 2 : 0);
}

int ConflictWarningStateFromOptions(bool editable)
{
    return ConflictWarningState(GetProfileInt(u"Common", u"CRA", 1) != 0, GetProfileInt(u"Common", u"CRO", 1) != 0,
                                editable);
}

CEventConflictNotice::CEventConflictNotice(IConflictNoticeHost& host, CThreadConflictInfo& finder, int warningState)
    : m_host(host), m_finder(finder), m_state(warningState)
{
}

void CEventConflictNotice::OnLoaded()
{
    if (m_state != 0)
        m_host.StartConflictTimer(kLoadDelayMs);
}

void CEventConflictNotice::OnChanged()
{
    // A further change within the delay arms the timer again, so a burst of changes ends in one
    // check.
    if (m_state != 0)
        m_host.StartConflictTimer(kChangeDelayMs);
}

void CEventConflictNotice::Show(const CString& text)
{
    if (ShowsNotice())
        m_host.ShowConflictNotice(text);
}

void CEventConflictNotice::OnTimer(const CEventObj& event)
{
    // A window timer repeats until it is stopped; each arming is to give one check.
    m_host.StopConflictTimer();
    if (m_state == 0)
        return;
    if (m_finder.Check(event) == 1)
        Show(m_finder.GetText());
}

void CEventConflictNotice::OnSearchDone(WPARAM code, LPARAM thread, const CEventObj& event)
{
    m_finder.ReleaseRequest(DWORD(thread));
    if (HRESULT(DWORD(code)) == 0 && m_finder.ComposeText(event) == 1)
        Show(m_finder.GetText());
}

bool CEventConflictNotice::ConfirmSave(HWND owner, const CEventObj& event)
{
    if ((m_state != 2 && m_state != 3) || m_dismissed)
        return true;
    // A search still running for these times answers nothing yet: the save does not wait for it.
    if (!m_finder.LastResultServes(event) || m_finder.ComposeText(event) != 1)
        return true;
    const CString text = m_finder.GetText();
    if (text.IsEmpty())
        return true;
    const CString question =
        text + u"\n\nDo you want to save the event?\n\nClick Yes to save changes, click No to continue editing.";
    return ShowMessageBox(owner, question, u"Scheduling Conflict", MB_YESNOCANCEL | MB_ICONWARNING) == IDYES;
}

void CEventConflictNotice::Dismiss()
{
    // The strip is emptied first: once m_dismissed is set, ShowsNotice is false and this would be
    // skipped.
    if (ShowsNotice())
        m_host.ShowConflictNotice(CString());
    m_dismissed = true;
}
