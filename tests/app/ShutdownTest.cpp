// The program's way out: CloseAllWindows closes editors, main window and hidden frame in that
// order (with the code's message unless told otherwise), and the exit steps release what exists.
#include "app/CCrashHandler.h"
#include "app/SingleInstance.h"
#include "app/Shutdown.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_closed;

LRESULT RecordingClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        WCHAR name[64] = {};
        GetClassNameW(hwnd, name, 64);
        g_closed.push_back(platform::Utf16ToUtf8(name));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

BOOL CloseEditor(HWND hwnd, LPARAM)
{
    WCHAR name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (std::u16string(name) == u"test_editor") {
        g_closed.push_back("editor");
        DestroyWindow(hwnd);
    }
    return TRUE;
}

// A window of the class under the program's name with this test's procedure. A program started
// earlier in the process registered the class with its own procedure, and a second registration
// would fail and give the window that one: the class is made again, and goes at the test's end.
HWND MakeWindow(const char16_t* className)
{
    UnregisterClassW(className, nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingClose;
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    return CreateWindowExW(0, className, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

TEST(Shutdown, CloseAllWindowsTellsTheCodeThenClosesEditorsMainWindowAndHiddenFrame)
{
    for (BOOL noMessage : {FALSE, TRUE}) {
        CScriptedMessageBoxPresenter presenter;
        IMessageBoxPresenter* previous = SetMessageBoxPresenter(&presenter);
        g_closed.clear();
        HWND frame = MakeWindow(instance::kTrayClass);
        HWND main = MakeWindow(instance::kMainClass);
        MakeWindow(u"test_editor");
        SetCloseEditorsProc(CloseEditor);

        CloseAllWindows(0x80040550, noMessage);
        SetCloseEditorsProc(nullptr);
        SetMessageBoxPresenter(previous);
        EXPECT_EQ(g_closed, (std::vector<std::string>{"editor", "zt_qrvn_main_32", "zt_qrvn_tray_32"}));
        const auto boxes = presenter.Boxes();
        ASSERT_EQ(boxes.size(), noMessage ? 0u : 1u);
        if (!noMessage) {
            EXPECT_NE(boxes[0].text.Find(u"Not enough resources in system."), -1);
        }
        DestroyWindow(main);
        DestroyWindow(frame);
        for (const char16_t* name : {instance::kTrayClass, instance::kMainClass, u"test_editor"})
            EXPECT_TRUE(UnregisterClassW(name, nullptr)) << platform::Utf16ToUtf8(name);
    }
}

TEST(Shutdown, ExitStepsLetGoOfTheInstanceAndTheCrashHandlerAndReturnTheFrameworksResult)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    CSingleInstance single;
    ASSERT_EQ(single.Decide(CCommandLineInfo()), InstanceOutcome::FirstInstance);
    ASSERT_TRUE(InstallCrashHandler("/nonexistent/helper"));
    CExitInstanceParts parts;
    parts.singleInstance = &single;
    bool frameworkRan = false;
    EXPECT_EQ(ExitInstanceSteps(parts,
                                [&] {
                                    frameworkRan = true;
                                    return 7;
                                }),
              7);
    EXPECT_TRUE(frameworkRan);
    EXPECT_EQ(GetCrashHandler(), nullptr);
    const std::string text = log.Text();
    EXPECT_LT(text.find(" - EXIT"), text.find(" - END")) << text;
    // The lock is free again: the next start is the first.
    CSingleInstance next;
    EXPECT_EQ(next.Decide(CCommandLineInfo()), InstanceOutcome::FirstInstance);
    EXPECT_TRUE(next.IsFirst());
}
