/*
 * Checks how the window manager disables the program's windows while modal levels are open and
 * enables them again after the last one ends. Levels are begun and ended directly on the manager,
 * through EndModalState, or by an EnterModalState scope; the latter two find the manager through
 * the context that GetCoreWindows returns. The fixture therefore puts its own manager into that
 * context, clears the window handles in it, and restores the whole context at the end. The last
 * tests cover which window counts as the active owner and how the program is brought to the front.
 */
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "support/TestSupport.h"
#include "core/windowing/WindowHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The application windows a test sets up, and the window manager of the context; all restored
// and destroyed at the end.
class ModalState : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = GetCoreWindows();
        GetCoreWindows().windowManager = &m_manager;
        // Handles left in the context would take part in the choice of the active owner, so a test
        // starts with none.
        GetCoreWindows().mainWindow = nullptr;
        GetCoreWindows().hiddenFrame = nullptr;
        GetCoreWindows().frameworkMainWnd = nullptr;
        GetCoreWindows().editFrame = nullptr;
    }
    void TearDown() override
    {
        // Goes backwards so that children and owned windows go before the windows they belong to.
        // The IsWindow check skips those a test, or the end of their owner, has already destroyed.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            if (IsWindow(*it))
                DestroyWindow(*it);
        GetCoreWindows() = m_saved;
    }
    // Creates a window and records it for TearDown. With WS_CHILD the parent is a true parent and
    // id its control id; with WS_POPUP the parent becomes the owner.
    HWND Window(DWORD style, HWND parent = nullptr, int id = 0)
    {
        HWND w = CreateWindowExW(0, u"Static", u"", style, 0, 0, 100, 100, parent,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        m_windows.push_back(w);
        return w;
    }
    HWND MainWindow()
    {
        HWND w = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        GetCoreWindows().mainWindow = w;
        return w;
    }

    // A new manager for each test, so the level count starts at 0 even if an earlier test left a
    // level open.
    CWindowManager m_manager;
    CCoreWindows m_saved;
    std::vector<HWND> m_windows;
};

TEST_F(ModalState, NestedLevelsKeepTheWindowsDisabledUntilTheLastEndAndGiveTheFocusBack)
{
    HWND main = MainWindow();
    HWND editor = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND field = Window(WS_CHILD | WS_VISIBLE, editor, 1);
    // The focus is on a child of the editor, not on a top-level window, so the end of the state
    // must give it back to that exact control.
    SetFocus(field);

    // FALSE as the first argument begins a level and TRUE ends one, in the manner of
    // EnableModeless calls.
    m_manager.BeginModalState(FALSE, main, 0);
    m_manager.BeginModalState(FALSE, main, 0);
    EXPECT_EQ(m_manager.GetModalCount(), 2);
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindowEnabled(editor));

    EndModalState();
    EXPECT_EQ(m_manager.GetModalCount(), 1);
    EXPECT_FALSE(IsWindowEnabled(main)) << "still inside the outer level";
    EXPECT_FALSE(IsWindowEnabled(editor));

    EndModalState();
    EXPECT_EQ(m_manager.GetModalCount(), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(editor));
    EXPECT_EQ(GetFocus(), field);
    // After the last end the manager must hold no handles, as those windows may be destroyed
    // before the next level.
    EXPECT_EQ(m_manager.GetModalOwner(), nullptr);
    EXPECT_EQ(m_manager.GetDisabledWindow(), nullptr);
}

TEST_F(ModalState, TheScopeObjectEndsItsLevelAndEnableTrueEndsOneToo)
{
    HWND main = MainWindow();
    {
        EnterModalState modal(main);
        EXPECT_TRUE(m_manager.IsInModalState());
        EXPECT_FALSE(IsWindowEnabled(main));
    }
    EXPECT_FALSE(m_manager.IsInModalState());
    EXPECT_TRUE(IsWindowEnabled(main));

    m_manager.BeginModalState(FALSE, main, 0);
    // Ends the level begun above; no owner is needed for that.
    m_manager.BeginModalState(TRUE, nullptr, 0);
    EXPECT_EQ(m_manager.GetModalCount(), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(ModalState, AWindowDisabledBeforeTheStateStaysDisabledAfterIt)
{
    HWND main = MainWindow();
    HWND busy = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EnableWindow(busy, FALSE); // say, the owner of a running worker
    {
        EnterModalState modal(main);
    }
    // The state enables again just what it disabled itself, so a window that was already disabled
    // is left to whoever disabled it.
    EXPECT_FALSE(IsWindowEnabled(busy));
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(ModalState, AnEndWithoutABeginChangesNothing)
{
    HWND main = MainWindow();
    // Disabled beforehand, so that a stray end which wrongly enabled windows would show.
    EnableWindow(main, FALSE);
    EndModalState();
    // The count stays at 0. Were it to fall to -1, the next begin would bring it to 0 and not be
    // taken for the outermost level.
    EXPECT_EQ(m_manager.GetModalCount(), 0);
    EXPECT_FALSE(IsWindowEnabled(main));
    // The next level still acts as the outermost one.
    EnableWindow(main, TRUE);
    m_manager.BeginModalState(FALSE, main, 0);
    EXPECT_FALSE(IsWindowEnabled(main));
    EndModalState();
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(ModalState, TheOwnerOfTheStateAndTheWindowItDisables)
{
    HWND main = MainWindow();
    HWND child = Window(WS_CHILD | WS_VISIBLE, main, 7);
    // As a pop-up this window is owned by main, which makes it main's last active pop-up in the
    // cases below.
    HWND dialog = Window(WS_POPUP | WS_VISIBLE, main);

    // A pop-up owner is the owner itself; the main window's last active pop-up is disabled.
    m_manager.BeginModalState(FALSE, dialog, 0);
    EXPECT_EQ(m_manager.GetModalOwner(), dialog);
    EXPECT_EQ(m_manager.GetDisabledWindow(), main);
    EndModalState();

    // A child of the main window: the main window owns the state, and its last active pop-up
    // (the open dialog) is the window disabled.
    m_manager.BeginModalState(FALSE, child, 0);
    EXPECT_EQ(m_manager.GetModalOwner(), main);
    EXPECT_EQ(m_manager.GetDisabledWindow(), dialog);
    EndModalState();

    // No owner: the program's active owner window.
    m_manager.BeginModalState(FALSE, nullptr, 0);
    // With main as the first application window, its last active pop-up is the dialog, so the
    // dialog becomes the owner.
    EXPECT_EQ(m_manager.GetModalOwner(), dialog);
    EndModalState();
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(dialog));
}

TEST_F(ModalState, TheEditFrameIsDisabledAndRefreshedAfterwards)
{
    // The window procedure is a lambda without captures, as it must convert to a plain function
    // pointer, so the counter has to be static. It is set to 0 again because it keeps its value if
    // the test runs more than once in a process.
    static int refreshes = 0;
    refreshes = 0;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpszClassName = u"QrvnTestEditFrame";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_IDLEUPDATECMDUI)
            ++refreshes;
        return DefWindowProcW(h, m, wp, lp);
    };
    RegisterClassExW(&wc);
    HWND frame = CreateWindowExW(0, u"QrvnTestEditFrame", u"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    // Not made through Window(), so it is recorded by hand for TearDown to destroy.
    m_windows.push_back(frame);
    GetCoreWindows().editFrame = frame;
    m_manager.BeginModalState(FALSE, nullptr, 0);
    EXPECT_FALSE(IsWindowEnabled(frame));
    EndModalState();
    EXPECT_TRUE(IsWindowEnabled(frame));
    // One refresh for the whole state.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ModalState, OnlyTheWindowsTheTestChoosesAreDisabled)
{
    HWND main = MainWindow();
    HWND editor = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND other = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The test function replaces the choice of top-level windows to disable; here it accepts the
    // editor alone, so the other window stays usable.
    m_manager.SetModalWindowTest([editor](HWND w) { return w == editor; });
    m_manager.BeginModalState(FALSE, main, 0);
    EXPECT_FALSE(IsWindowEnabled(editor));
    EXPECT_TRUE(IsWindowEnabled(other));
    EndModalState();
    EXPECT_TRUE(IsWindowEnabled(editor));
}

TEST_F(ModalState, WithoutAWindowManagerTheHelpersDoNothing)
{
    // The scope and EndModalState look the manager up in the context, and must tolerate finding
    // none there.
    GetCoreWindows().windowManager = nullptr;
    HWND main = MainWindow();
    {
        EnterModalState modal(main);
        EXPECT_TRUE(IsWindowEnabled(main));
    }
    EndModalState();
    EXPECT_TRUE(IsWindowEnabled(main));
}

// Leaves two open scopes by an exception, after a third was closed normally. Unwinding ends inner
// before outer, so the count goes from 2 to 0, and the enabled states and the focus must come out
// as after a normal end.
TEST_F(ModalState, NestedScopesLeftByAnExceptionRestoreExactlyTheEnabledStateTheyChanged)
{
    HWND main = MainWindow();
    HWND editor = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND busy = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND field = Window(WS_CHILD | WS_VISIBLE, editor, 1);
    EnableWindow(busy, FALSE); // disabled by someone else before the state began
    SetFocus(field);

    bool thrown = false;
    try {
        EnterModalState outer(main);
        {
            EnterModalState inner(main);
            EXPECT_EQ(m_manager.GetModalCount(), 2);
        }
        EXPECT_EQ(m_manager.GetModalCount(), 1);
        EXPECT_FALSE(IsWindowEnabled(main)) << "still inside the outer scope";
        EXPECT_FALSE(IsWindowEnabled(editor));
        EnterModalState inner(main);
        throw std::runtime_error("the box could not be built");
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    ASSERT_TRUE(thrown);
    EXPECT_EQ(m_manager.GetModalCount(), 0);
    const struct { HWND window; bool enabled; const char* what; } cases[] = {
        {main, true, "main window"}, {editor, true, "editor"}, {busy, false, "window disabled before"},
    };
    // IsWindowEnabled returns a BOOL, in which a nonzero value means true, so it is turned into a
    // bool before comparing.
    for (const auto& c : cases)
        EXPECT_EQ(IsWindowEnabled(c.window) != FALSE, c.enabled) << c.what;
    EXPECT_EQ(GetFocus(), field);
}

TEST_F(ModalState, AScopeThatBeganNoLevelEndsNone)
{
    // A scope made before the program had its window manager, during which a box of the program
    // begins a level of its own: leaving the scope must not end that level.
    GetCoreWindows().windowManager = nullptr;
    HWND main = MainWindow();
    {
        EnterModalState early(main);
        // The manager appears while the scope is open. At its end the scope must go by whether it
        // began a level itself, not by whether a manager exists now.
        GetCoreWindows().windowManager = &m_manager;
        m_manager.BeginModalState(FALSE, main, 0);
    }
    EXPECT_EQ(m_manager.GetModalCount(), 1);
    EXPECT_FALSE(IsWindowEnabled(main)) << "the box's level is still open";
    EndModalState();
    EXPECT_TRUE(IsWindowEnabled(main));
}

// The windows are added from the last choice to the first: the framework window, the hidden frame,
// then the main window. A newly added one takes over, which shows the order of preference.
TEST_F(ModalState, TheActiveOwnerWindowIsTheFirstApplicationWindowsLastActivePopup)
{
    EXPECT_EQ(GetActiveOwnerWindow(), nullptr);
    HWND framework = Window(WS_OVERLAPPEDWINDOW);
    GetCoreWindows().frameworkMainWnd = framework;
    EXPECT_EQ(GetActiveOwnerWindow(), framework);
    HWND hidden = Window(WS_OVERLAPPEDWINDOW);
    GetCoreWindows().hiddenFrame = hidden;
    EXPECT_EQ(GetActiveOwnerWindow(), hidden);
    HWND main = MainWindow();
    EXPECT_EQ(GetActiveOwnerWindow(), main);
    HWND popup = Window(WS_POPUP | WS_VISIBLE, main);
    EXPECT_EQ(GetActiveOwnerWindow(), popup);
    // This destroys the owned pop-up as well, while the context keeps the dead handle; the search
    // must check the handle and move on to the hidden frame.
    DestroyWindow(main);
    EXPECT_EQ(GetActiveOwnerWindow(), hidden) << "a main window that is gone is skipped";
}

TEST_F(ModalState, BringingTheProgramToTheFrontRestoresTheMainWindow)
{
    HWND main = MainWindow();
    HWND popup = Window(WS_POPUP | WS_VISIBLE, main);
    HWND elsewhere = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EnableWindow(main, FALSE); // the popup is a modal dialog
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_EQ(GetForegroundWindow(), elsewhere);
    BringMainWindowToFront(nullptr);
    EXPECT_FALSE(IsIconic(main));
    // The main window is restored but disabled, so the front place goes to its pop-up and not to
    // the main window.
    EXPECT_EQ(GetForegroundWindow(), popup);

    EnableWindow(main, TRUE);
    GetCoreWindows().mainWindow = nullptr;
    // Without a main window the window passed in is brought to the front instead.
    BringMainWindowToFront(elsewhere);
    EXPECT_EQ(GetForegroundWindow(), elsewhere);
}

} // namespace
