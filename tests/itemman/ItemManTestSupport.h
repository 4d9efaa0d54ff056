// The item manager as the tests see it: a host that records what reaches the windows, a hidden frame of
// the program's class whose timers and change messages go to the manager, a scripted password prompt,
// and one test's environment with the profile's database path.
#pragma once

#include "itemman/CItemObjMan.h"
#include "itemman/DatabasePasswordPrompt.h"
#include "itemman/IItemManagerHost.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "dbman/SessionTestSupport.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace itemmantest {

// Records every call, in order, by a short name ("search", "pending", "tray:0", "close:800405a1:11" ...).
class RecordingHost : public IItemManagerHost {
public:
    HWND GetHiddenFrame() override { return frame; }
    HWND GetMainWindow() override { return nullptr; }
    void UpdateTrayIcon(bool connected) override { Record(connected ? "tray:1" : "tray:0"); }
    void ReloadActiveView() override { Record("reload"); }
    void CloseSearchWindow() override { Record("search"); }
    void CloseSessionOnError(HRESULT code, int reason) override;
    void CloseAllWindows(HRESULT code) override;
    void SetPendingStartupError(HRESULT code) override { pendingError = code; }
    void ClearUndoRedoLists() override { Record("undo"); }
    void ClearViewStateMap() override { Record("viewstate"); }
    void ClearNavigationHistory() override { Record("history"); }
    void ClearUndoRedoRefs(const CString& guid) override { Record("undoref"); }
    void OpenReminders() override { Record("openreminders"); }
    void ClearPendingReminders() override { Record("pending"); }
    void CloseReminderWindow() override { Record("reminderwindow"); }
    void SetRemindersRunning(bool running) override { Record(running ? "running:1" : "running:0"); }
    void OnReminderTimer() override { Record("remindertimer"); }
    void RefreshReminders(int) override { Record("refresh"); }
    void ReminderItemChanged(CBaseObj&, const COleDateTime&, BOOL) override { Record("reminder"); }
    IPendingReminderTarget* GetReminderList() override { return reminderList; }
    // The program hands a stored-back copy to the item's open editor; a test that has one says so here.
    void AttachmentSavedBack(const CAttachmentInfoOpenFile& record) override
    {
        if (onAttachmentSavedBack)
            onAttachmentSavedBack(record);
    }

    void Record(const std::string& call) { calls.push_back(call); }
    // How often the call was recorded.
    int Count(const std::string& call) const;

    HWND frame = nullptr;
    HRESULT pendingError = 0;
    IPendingReminderTarget* reminderList = nullptr; // the reminder manager's list, when a test gives one
    std::vector<std::string> calls;
    std::function<void(const CAttachmentInfoOpenFile&)> onAttachmentSavedBack;
};

// The hidden application frame: a window of the program's class that hands its timers and the change
// message to the manager, as the user interface's frame does.
class HiddenFrame {
public:
    explicit HiddenFrame(CItemObjMan*& manager);
    ~HiddenFrame();
    HiddenFrame(const HiddenFrame&) = delete;
    HiddenFrame& operator=(const HiddenFrame&) = delete;
    HWND Window() const { return m_window; }
    // Runs the calling thread's messages until done() holds (true) or two minutes have passed (false).
    bool PumpUntil(const std::function<bool()>& done);

private:
    HWND m_window = nullptr;
};

// Runs the calling thread's messages until done() holds (true) or two minutes have passed (false).
bool PumpMessagesUntil(const std::function<bool()>& done);

// Answers the password dialog from a script: each entry a typed password, or none for Cancel; Cancel
// once the script is used up.
class ScriptedPasswordPrompt : public IDatabasePasswordPrompt {
public:
    ScriptedPasswordPrompt() : m_previous(SetDatabasePasswordPrompt(this)) {}
    ~ScriptedPasswordPrompt() override { SetDatabasePasswordPrompt(m_previous); }
    bool Ask(HWND, CString& password) override;
    std::deque<std::optional<CString>> answers;
    int asked = 0;

private:
    IDatabasePasswordPrompt* m_previous;
};

// The profile's database path ("Database"/"R3"); empty removes it.
void SetDatabasePathSetting(const std::string& value);
std::string GetDatabasePathSetting();

// A session of the item manager on a database made by the program's creation code, opened the way the
// start-up opens it (the profile names it). The frame exists; the session is open unless asked not to.
struct ItemManSession {
    explicit ItemManSession(sessiontest::SessionEnvironment& env, bool open = true);
    ~ItemManSession();
    CItemObjMan* manager = nullptr; // points at item; the frame reads it
    RecordingHost host;
    HiddenFrame frame{manager};
    CItemObjMan item{&host};
    std::string path;
};

// A database made by the program's creation code, served by a private server of its own (extra
// firebird.conf lines given), DBA known to the server with sessiontest::kAdminPassword, and the profile
// naming it as "127.0.0.1/port:path"; the environment's options connect over TCP.
class ServedDatabase {
public:
    ServedDatabase(sessiontest::SessionEnvironment& env, const std::string& extraConfig = "");
    dbtest::PrivateServer& Server() { return m_server; }
    bool Ready() const { return m_ready; }

private:
    dbtest::PrivateServer m_server;
    bool m_ready = false;
};

} // namespace itemmantest
