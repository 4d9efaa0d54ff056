// Helpers of the session tests, on top of the database test helpers (DbTestSupport.h): the application
// around the manager as the tests see it (a host that records what the session asked of it, a view),
// one test's environment (temporary home, scripted message boxes, the captured log, the global
// connection options, databases made by the program's own creation code), and connecting a manager.
#pragma once

#include "dbman/CDbManager.h"
#include "items/CDbTreeFolderStorage.h"
#include "procs/IPendingReminderTarget.h"
#include "support/CapturedAppLog.h"
#include "support/ScopedCoreOptions.h"
#include "support/db/DbTestSupport.h"
#include "support/db/PrivateServer.h"
#include "platform/window/MessageBoxPresenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sessiontest {

inline constexpr const char16_t* kAdmin = dbtest::kDba;
inline constexpr const char16_t* kStandardRole = u"STANDARD";

// Whether the text (a log, a message) holds the part.
inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The application around the manager: whatever the session asks of it is recorded.
class TestHost : public IDbSessionHost {
public:
    DbNotificationState& GetNotificationState() override { return state; }
    HWND GetNotifyWindow() const override { return notifyWindow; }
    IDbNotificationView* GetActiveView() override { return view; }
    void ResetDayMarks() override { ++dayMarkResets; }
    bool ShowsOtherUsersReminders() const override { return showsOtherUsersReminders; }
    void CloseSessionOnError(HRESULT code) override
    {
        closedWith.push_back(code);
        if (onClose)
            onClose(code);
    }
    void OnConnectedChanged(bool connected) override { connectedChanges.push_back(connected); }
    bool HasSyncFolders() const override { return syncFolders; }
    CDbTreeFolderStorage* GetFolderTree() override { return tree; }
    IPendingReminderTarget* GetReminderList() override { return reminders; }
    const CCategoryMan* GetCategories() const override { return categories; }

    DbNotificationState state;
    HWND notifyWindow = nullptr;
    IDbNotificationView* view = nullptr;
    bool showsOtherUsersReminders = false;
    bool syncFolders = false;
    CDbTreeFolderStorage* tree = nullptr;
    IPendingReminderTarget* reminders = nullptr;
    const CCategoryMan* categories = nullptr;
    int dayMarkResets = 0;
    std::vector<HRESULT> closedWith;
    std::function<void(HRESULT)> onClose; // what the item manager does on closing, when set
    std::vector<bool> connectedChanges;
};

// The active view: records the calls in order ("save", "restore", "redraw", "count", "preview").
class TestView : public IDbNotificationView {
public:
    CString GetViewUserName() const override { return userName; }
    void SaveSelectionState() override { calls.push_back("save"); }
    void RestoreSelectionState() override { calls.push_back("restore"); }
    void RedrawNow() override { calls.push_back("redraw"); }
    void UpdateStatusBarCount() override { calls.push_back("count"); }
    void UpdatePreview(int) override { calls.push_back("preview"); }

    CString userName = kAdmin;
    std::vector<std::string> calls;
};

// One test's surroundings: a temporary home (profile, registry), a folder for files, message boxes
// answered from a script, the application log in a file, and the global connection options (local
// files, port 16040) restored at the end.
class SessionEnvironment {
public:
    SessionEnvironment();
    ~SessionEnvironment();
    SessionEnvironment(const SessionEnvironment&) = delete;
    SessionEnvironment& operator=(const SessionEnvironment&) = delete;

    const testsupport::TempDir& Dir() const { return m_dir; }
    CScriptedMessageBoxPresenter& Boxes() { return m_boxes; }
    // What the application log holds so far.
    std::string Log() const;
    // A new database made by the program's creation code (as DBA), in the test's folder.
    std::string NewDatabase(const std::string& name = "session.fdb");
    // The options for the length of the test.
    ScopedCoreOptions& Options() { return m_options; }

private:
    testsupport::TempHome m_home;
    testsupport::TempDir m_dir;
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_presenter{m_boxes};
    testsupport::CapturedAppLog m_log;
    ScopedCoreOptions m_options;
};

// Connects the manager to a local file (embedded) as the user with the role; character set UTF8.
HRESULT ConnectLocal(CDbManager& manager, const std::string& path, const char16_t* user = kAdmin,
                     const char16_t* role = kStandardRole, BOOL interactive = FALSE, HRESULT* lastError = nullptr);

// Statements and queries on a connection (DbQueries.h), under the names the session tests know them by.
using dbtest::Exec;
using dbtest::QueryInt;
using dbtest::QueryText;
using dbtest::TryExec;

// Waits for the next change message to the window (null: to any window of the calling thread), a
// minute at most, and takes it: each delivery of the engine's events posts one to the connection's
// notify window, once the request has been queued again. False when none came; flags receives its
// wParam.
bool TakeNextChangeMessage(HWND window, WPARAM* flags = nullptr);

// A window of the test's thread that receives the change message of a session, and the message loop
// that hands each message to the session as the item manager does.
class NotifyTarget {
public:
    NotifyTarget();
    ~NotifyTarget();
    NotifyTarget(const NotifyTarget&) = delete;
    NotifyTarget& operator=(const NotifyTarget&) = delete;
    HWND Window() const { return m_window; }
    // Pumps the change messages into manager.ProcessDatabaseEvents until done() holds (true) or a
    // minute has passed (false). The results of the calls are appended to results.
    bool ProcessUntil(CDbManager& manager, const std::function<bool()>& done, std::vector<HRESULT>* results = nullptr);
    // The next change message to this window, taken without handing it to a session
    // (TakeNextChangeMessage).
    bool TakeNextMessage(WPARAM* flags = nullptr) { return TakeNextChangeMessage(m_window, flags); }

private:
    HWND m_window = nullptr;
};

// A user of a served database: known to the server with the password, registered in the database and
// granted the role STANDARD.
struct ServedUser {
    std::string name;
    std::string password;
};

// DBA's password on the private servers of SharedDatabase.
inline constexpr const char16_t* kAdminPassword = u"dba-pw";

// A database made by the program's creation code, served by a private server (127.0.0.1, a free port),
// with DBA (password kAdminPassword) and the given users known to the server; the environment's options
// connect over TCP to the server's port.
class SharedDatabase {
public:
    SharedDatabase(SessionEnvironment& env, const std::vector<ServedUser>& users);

    const dbtest::PrivateServer& Server() const { return m_server; }
    // The server as the connection settings name it: the port goes with the address.
    CString ServerName() const { return CString(("127.0.0.1/" + std::to_string(m_server.Port())).c_str()); }
    CString File() const { return CString(m_server.File("shared.fdb").c_str()); }
    // Connects the manager as the user in the role STANDARD, not interactive.
    HRESULT Connect(CDbManager& manager, const char16_t* user, const char16_t* password);

private:
    dbtest::PrivateServer m_server;
};

// Writes a DWORD value of the user's registry (HKEY_CURRENT_USER).
void WriteUserRegistryDword(const CString& subKey, const CString& name, DWORD value);

} // namespace sessiontest
