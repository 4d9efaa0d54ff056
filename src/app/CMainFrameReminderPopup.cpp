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

// The reminder manager's pending list: the reminders still to come today.
std::vector<ReminderPopupItem> CMainFrame::GetTodaysReminders() const
{
    std::vector<ReminderPopupItem> items;
    CReminderManager& reminders = m_app.GetReminderManager();
    for (int i = 0; i < reminders.GetPendingCount(); ++i) {
        const CPendingReminderInfo* entry = reminders.GetPendingAt(i);
        ReminderPopupItem item;
        item.kind = entry->kind;
        item.item = entry;
        item.folder = UINT(entry->folderUid);
        item.category = entry->categoryUid;
        item.time = entry->reminderTime;
        item.subject = entry->name;
        items.push_back(item);
    }
    return items;
}

// Rows get colours only with entries, which come with the reminders' list.
bool CMainFrame::GetCategoryColors(int, ReminderRowColors&) const { return false; }

bool CMainFrame::GetFolderColors(UINT, ReminderRowColors&) const { return false; }
