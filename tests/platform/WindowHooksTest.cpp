/*
 * Checks the hooks that run when windows are created and destroyed: their order, their power to
 * refuse a creation, and that they act before the first message. The hook procedures are plain
 * functions, so they report through the globals in this code, and each passes its own handle to
 * CallNextHookEx to continue the chain. A hook stays installed until it is unhooked, so the tests
 * remove theirs to keep them from acting on later windows.
 */
#include "platform/window/WindowHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
// Holds the hook calls in order, as 1000 or 2000 for the hook plus the code it got.
std::vector<int> g_calls;
bool g_refuseCreation = false;
HHOOK g_first = nullptr, g_second = nullptr;
std::u16string g_createdClass;

LRESULT FirstHook(int code, WPARAM wParam, LPARAM lParam)
{
    g_calls.push_back(1000 + code);
    // The meaning of lParam depends on the code, so the cast is valid for HCBT_CREATEWND alone.
    // The class name is copied into a string that can be read after the call.
    if (code == HCBT_CREATEWND)
        g_createdClass = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass;
    return CallNextHookEx(g_first, code, wParam, lParam);
}

LRESULT SecondHook(int code, WPARAM wParam, LPARAM lParam)
{
    g_calls.push_back(2000 + code);
    // Returning non-zero refuses the window, and leaving out CallNextHookEx keeps FirstHook from
    // being called.
    if (code == HCBT_CREATEWND && g_refuseCreation)
        return 1;
    return CallNextHookEx(g_second, code, wParam, lParam);
}
} // namespace

TEST(WindowHooks, CbtHooksSeeCreationAndDestructionLatestFirstAndMayRefuse)
{
    // The order of installation matters: the hook set last is called first, so SecondHook runs
    // before FirstHook.
    g_first = SetWindowsHookExW(WH_CBT, FirstHook, nullptr, 0);
    g_second = SetWindowsHookExW(WH_CBT, SecondHook, nullptr, 0);
    ASSERT_TRUE(g_first && g_second);
    HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    // The whole list is compared, which relies on g_calls being empty before the creation.
    EXPECT_EQ(g_calls, (std::vector<int>{2000 + HCBT_CREATEWND, 1000 + HCBT_CREATEWND}));
    EXPECT_EQ(g_createdClass, u"Static");
    g_calls.clear();
    DestroyWindow(w);
    EXPECT_EQ(g_calls, (std::vector<int>{2000 + HCBT_DESTROYWND, 1000 + HCBT_DESTROYWND}));

    g_refuseCreation = true;
    g_calls.clear();
    // A refusal shows as a null window, so there is nothing to destroy here.
    EXPECT_EQ(CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(g_calls.front(), 2000 + HCBT_CREATEWND);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), 1000 + HCBT_CREATEWND), 0); // the chain stopped there
    g_refuseCreation = false;

    EXPECT_TRUE(UnhookWindowsHookEx(g_second));
    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    // A handle that has already been removed must be refused.
    EXPECT_FALSE(UnhookWindowsHookEx(g_first));
    g_calls.clear();
    // With both hooks gone, creating and destroying a window must leave the list empty.
    HWND plain = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(plain);
    EXPECT_TRUE(g_calls.empty());
}

namespace {
std::vector<UINT> g_subclassSeen;
HHOOK g_subclassHook = nullptr;

// Records the message and hands it on, so the window is still created in the default way.
LRESULT SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_subclassSeen.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT SubclassingHook(int code, WPARAM wParam, LPARAM lParam)
{
    // For this code wParam is the handle of the new window. It already exists but has had no
    // message yet, so the procedure set here gets them from the first one on.
    if (code == HCBT_CREATEWND)
        SetWindowLongPtrW(reinterpret_cast<HWND>(wParam), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProcedure));
    return CallNextHookEx(g_subclassHook, code, wParam, lParam);
}
} // namespace

TEST(WindowHooks, AProcedureSetByTheCreationHookGetsTheFirstMessage)
{
    g_subclassHook = SetWindowsHookExW(WH_CBT, SubclassingHook, nullptr, 0);
    HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Unhooked before the assertions, since a failed one returns at once and would leave the hook
    // installed.
    UnhookWindowsHookEx(g_subclassHook);
    ASSERT_TRUE(w);
    // Must be fatal, because the next line reads the first element.
    ASSERT_GE(g_subclassSeen.size(), 2u);
    EXPECT_EQ(g_subclassSeen[0], WM_NCCREATE);
    EXPECT_EQ(std::count(g_subclassSeen.begin(), g_subclassSeen.end(), WM_CREATE), 1);
    DestroyWindow(w);
}
