// The hidden frame's pop-up of today's reminders: the frame creates it with itself, shows it next to
// the window a sender names and hides it again, answers what the pop-up asks of the program's state,
// and destroys it when it closes.
#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "core/windowing/CoreWindows.h"
#include "ui/extensions/CToolTipCtrl2.h"

bool CMainFrame::CreateReminderPopup()
{
    auto popup = std::make_unique<CToolTipCtrl2>(static_cast<IReminderPopupHost&>(*this));
    if (!popup->Create())
        return false;
    m_reminderPopup = std::move(popup);
    return true;
}

void CMainFrame::DestroyReminderPopup()
{
    if (!m_reminderPopup)
        return;
    if (m_reminderPopup->GetSafeHwnd())
        m_reminderPopup->DestroyWindow();
    m_reminderPopup.reset();
}

LRESULT CMainFrame::OnReminderPopupMessage(HWND anchor, bool show)
{
    if (!m_reminderPopup)
        return 0;
    m_reminderPopup->SetAnchorWindow(anchor);
    if (show)
        m_reminderPopup->ShowReminders();
    else
        m_reminderPopup->Hide();
    return 0;
}

bool CMainFrame::HasMainFrame() const { return GetCoreWindows().mainWindow != nullptr; }

bool CMainFrame::AreRemindersOn() const { return m_app.AreRemindersShown(); }

bool CMainFrame::IsConnected() const { return m_app.GetItemManager().IsConnected(); }

// The program keeps no list of today's reminders of its own yet: the pop-up shows the state line only.
std::vector<ReminderPopupItem> CMainFrame::GetTodaysReminders() const { return {}; }

// Rows get colours only with entries, which come with the reminders' list.
bool CMainFrame::GetCategoryColors(int, ReminderRowColors&) const { return false; }

bool CMainFrame::GetFolderColors(UINT, ReminderRowColors&) const { return false; }
