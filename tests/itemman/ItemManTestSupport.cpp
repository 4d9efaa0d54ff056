/*
 * Connects an item manager to a real hidden window, so that timers and database notices reach it
 * through the message queue of the test's thread. The window keeps the address of the session's
 * manager pointer, not the manager itself, and a session cuts delivery by clearing that pointer.
 * Nothing is delivered unless the test pumps messages. Both kinds of database set-up leave their
 * path in the profile, which is where a session's opening finds it, so the one constructed last
 * decides what is opened.
 */
#include "itemman/ItemManTestSupport.h"

#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "db/ConnectionStrings.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace itemmantest {

void RecordingHost::CloseSessionOnError(HRESULT code, int reason)
{
    // The longest text is 6 + 8 + 1 + 11 characters and the terminator, 27 in all, so 40 is
    // enough. The cast to unsigned prints a failure code as eight hex digits.
    char text[40];
    std::snprintf(text, sizeof text, "close:%08x:%d", unsigned(code), reason);
    Record(text);
}

void RecordingHost::CloseAllWindows(HRESULT code)
{
    char text[40];
    std::snprintf(text, sizeof text, "closeall:%08x", unsigned(code));
    Record(text);
}

int RecordingHost::Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

namespace {

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user data is still null while CreateWindowExW sends its first messages, and the pointer
    // behind it is null once the session ends; both cases fall through to the default handling.
    auto* manager = reinterpret_cast<CItemObjMan**>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (manager != nullptr && *manager != nullptr) {
        // The manager's timer numbers lie 2 below the window's: timer 5 reaches OnTimer as 3. The
        // database notice passes lParam first, then wParam.
        if (message == WM_TIMER)
            return (*manager)->OnTimer(window, wParam - 2);
        if (message == CDbManager::GetNotifyMessage())
            return (*manager)->OnDatabaseEvent(lParam, wParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterFrameClass()
{
    WNDCLASSEXW frameClass{};
    frameClass.cbSize = sizeof frameClass;
    frameClass.lpfnWndProc = FrameProc;
    frameClass.lpszClassName = kHiddenFrameClassName;
    RegisterClassExW(&frameClass); // a second registration fails harmlessly
}

} // namespace

HiddenFrame::HiddenFrame(CItemObjMan*& manager)
{
    RegisterFrameClass();
    m_window = CreateWindowExW(0, kHiddenFrameClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(m_window, nullptr);
    // The window holds the address of the caller's pointer, so that variable must outlive the
    // window; ItemManSession declares it before the frame for this reason.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&manager));
}

HiddenFrame::~HiddenFrame()
{
    if (m_window)
        DestroyWindow(m_window);
}

bool PumpMessagesUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The wait ends after 200 ms even without a message, so a condition that another thread
        // fulfils silently is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        MSG msg{};
        // Testing done() before each message leaves the later ones queued once the condition
        // holds.
        while (!done() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    return true;
}

bool HiddenFrame::PumpUntil(const std::function<bool()>& done)
{
    return PumpMessagesUntil(done);
}

bool ScriptedPasswordPrompt::Ask(HWND, CString& password)
{
    // Cancelled and unscripted calls count too: a script of one password and one Cancel, asked
    // three times, gives true, false, false and asked == 3. The caller's password changes only on
    // true.
    ++asked;
    if (answers.empty())
        return false;
    const std::optional<CString> answer = answers.front();
    answers.pop_front();
    if (!answer)
        return false;
    password = *answer;
    return true;
}

void SetDatabasePathSetting(const std::string& value)
{
    WriteProfileString(u"Database", u"R3", value.empty() ? nullptr : CString(value.c_str()).GetString());
}

std::string GetDatabasePathSetting()
{
    return std::string(CStringA(GetProfileString(u"Database", u"R3")).GetString());
}

ItemManSession::ItemManSession(sessiontest::SessionEnvironment& env, bool open)
{
    manager = &item;
    host.frame = frame.Window();
    path = env.NewDatabase("items.fdb");
    // The path must be in the profile before OpenDatabase; it is set even when the session is left
    // closed.
    SetDatabasePathSetting(path);
    if (open) {
        EXPECT_EQ(item.OpenDatabase(CString(), CString(), TRUE), 0) << env.Log();
    }
}

ItemManSession::~ItemManSession()
{
    // Disconnect runs while the frame can still reach the manager. The pointer is cleared next
    // because item is destroyed before the frame, whose window may still receive messages.
    item.Disconnect();
    manager = nullptr;
}

ServedDatabase::ServedDatabase(sessiontest::SessionEnvironment& env, const std::string& extraConfig)
    : m_server("Auto = false", extraConfig)
{
    // Without a server the options and profile stay untouched and Ready() stays false, so callers
    // test it first.
    if (!m_server.Started())
        return;
    const std::string file = m_server.File("served.fdb");
    std::filesystem::copy_file(env.NewDatabase("made.fdb"), file);
    CDbDataBase sysdba;
    EXPECT_EQ(m_server.Attach(sysdba, "served.fdb"), 0) << dbtest::EngineError(sysdba);
    sessiontest::Exec(sysdba, {"CREATE USER DBA PASSWORD '" +
                                   std::string(CStringA(sessiontest::kAdminPassword).GetString()) + "'"});
    EXPECT_EQ(sysdba.Detach(), 0);
    env.Options().Change([this](CCoreOptions& options) {
        options.dbConnectionProtocol = kDbProtocolTcp;
        options.dbPort = m_server.Port();
    });
    SetDatabasePathSetting("127.0.0.1/" + std::to_string(m_server.Port()) + ":" + file);
    m_ready = true;
}

} // namespace itemmantest
