#include "framework/Accelerators.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/Resources.h"
#include "framework/resources/TestResourceIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<UINT> g_commands;

class CAccelFrame : public CFrameWnd {
public:
    CAccelFrame() { m_bAutoDelete = FALSE; }
    void OnAny(UINT id) { g_commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAccelFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_TEST_FIRST, ID_TEST_LAST, OnAny)
END_MESSAGE_MAP()

// Holds the modifier keys for one key press, as the keyboard state would be while it arrives.
struct HeldKeys {
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        BYTE state[256] = {};
        for (int k : keys)
            state[k] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys()
    {
        BYTE state[256] = {};
        SetKeyboardState(state);
    }
};

// Posts the key to the focus window and runs the loop until the queue is empty.
void Press(CWinApp& app, UINT message, int key, bool altFlag)
{
    ::PostMessageW(::GetFocus(), message, WPARAM(key), altFlag ? KF_ALTDOWN_LPARAM : 0);
    MSG peek;
    while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE) && peek.message != WM_PAINT && peek.message != WM_TIMER)
        app.PumpMessage();
}
} // namespace

TEST(Accelerators, KeysOfTheTableBecomeTheirCommandsThroughTheFrame)
{
    CWinApp app;
    CAccelFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_TEST_FRAME));
    ASSERT_TRUE(frame.m_hAccelTable);
    CWnd field;
    ASSERT_TRUE(field.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 1));
    app.m_pMainWnd = &frame;
    frame.ShowWindow(SW_SHOW);
    field.SetFocus();

    const struct { std::initializer_list<int> held; UINT message; int key; UINT command; } cases[] = {
        {{}, WM_KEYDOWN, VK_F3, ID_TEST_F3},
        {{VK_MENU}, WM_SYSKEYDOWN, 'Q', ID_TEST_ALT_Q},
        {{VK_CONTROL}, WM_KEYDOWN, VK_F4, ID_TEST_CTRL_F4},
        {{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'C', ID_TEST_CTRL_SHIFT_C},
        {{VK_CONTROL}, WM_KEYDOWN, 'C', 0}, // Ctrl+C alone is not in the table
        {{VK_SHIFT}, WM_KEYDOWN, VK_F3, 0}, // modifiers must match exactly
        {{}, WM_KEYDOWN, 'Q', 0},
        {{VK_MENU}, WM_SYSKEYDOWN, VK_F3, 0},
        {{}, WM_SYSKEYDOWN, VK_F3, ID_TEST_F3}, // a system key without Alt (as F10 comes) is no Alt key
    };
    for (const auto& c : cases) {
        HeldKeys held(c.held);
        g_commands.clear();
        Press(app, c.message, c.key, c.message == WM_SYSKEYDOWN && c.held.size() > 0);
        EXPECT_EQ(g_commands, c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{}) << c.key;
    }
    // While a menu is tracked the keys belong to the menu.
    SetMenuLoopActive(true);
    g_commands.clear();
    Press(app, WM_KEYDOWN, VK_F3, false);
    SetMenuLoopActive(false);
    EXPECT_TRUE(g_commands.empty());
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
}
