// The search edit (its buttons appearing with text, their clicks and the search state) and the search
// bar (Enter, Escape and Tab told to the owner, never typed into the field).
#include "ui/controls/CEditSearchCtrl.h"
#include "ui/controls/CEditSearchDialogBar.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"

using namespace themedtest;

namespace searchedittest {

constexpr UINT kEditId = 420, kBarId = 421;

// A press and release at a point of the control's window rectangle (the buttons lie in its frame).
void ClickWindowPoint(HWND control, POINT at, POINT releaseAt, DWORD time)
{
    RECT r;
    GetWindowRect(control, &r);
    for (auto [kind, p] : {std::pair{PointerEvent::Move, at}, std::pair{PointerEvent::Press, at},
                           std::pair{PointerEvent::Move, releaseAt}, std::pair{PointerEvent::Release, releaseAt}}) {
        PointerEvent e;
        e.kind = kind;
        e.time = time;
        e.screen = POINT{r.left + p.x, r.top + p.y};
        RouteInputEvent(e);
    }
}

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Runs the queue the way the program's loop does: the windows' PreTranslateMessage first.
void PumpTranslated(HWND top)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (CWnd::WalkPreTranslateTree(top, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Type(HWND top, WORD vk, char16_t character = 0)
{
    KeyEvent down;
    down.vk = vk;
    down.character = character;
    RouteKeyEvent(down);
    KeyEvent up = down;
    up.kind = KeyEvent::Up;
    RouteKeyEvent(up);
    PumpTranslated(top);
}

class SearchEditTest : public ThemedControlsTest {
protected:
    void MakeEdit()
    {
        ApplyTheme(0xFFFFFF);
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, RECT{10, 10, 250, 36},
                                  &m_frame, kEditId));
        m_edit.SetCueText(CString(u"Search Contacts"));
        SetActiveWindow(m_frame.m_hWnd);
        m_edit.SetFocus();
        Pump();
    }
    int ClientWidth()
    {
        RECT client;
        m_edit.GetClientRect(&client);
        return client.right;
    }
    DWORD m_time = 5000;
    void ClickButton(const RECT& button)
    {
        m_time += 1000;
        ClickWindowPoint(m_edit, Centre(button), Centre(button), m_time);
        Pump();
    }

    CEditSearchCtrl m_edit;
};

TEST_F(SearchEditTest, TheFirstCharacterShowsTheClearButtonAndTheLastDeletedHidesIt)
{
    MakeEdit();
    EXPECT_FALSE(m_edit.IsClearShown());
    const int empty = ClientWidth();
    Type(m_frame, 'a', u'a');
    EXPECT_EQ(m_edit.GetWindowText(), CString(u"a"));
    EXPECT_TRUE(m_edit.IsClearShown());
    EXPECT_EQ(ClientWidth(), empty - m_edit.GetButtonWidth());
    EXPECT_EQ(m_edit.GetSearchState(), CEditSearchCtrl::kTyped);
    Type(m_frame, VK_BACK);
    EXPECT_EQ(::GetWindowTextLengthW(m_edit.m_hWnd), 0);
    EXPECT_FALSE(m_edit.IsClearShown());
    EXPECT_EQ(ClientWidth(), empty);
    EXPECT_EQ(m_edit.GetSearchState(), CEditSearchCtrl::kIdle);

    // After a search the button stays while the box is emptied by hand.
    Type(m_frame, 'b', u'b');
    m_edit.SetSearchState(CEditSearchCtrl::kSearched);
    Type(m_frame, VK_BACK);
    EXPECT_EQ(::GetWindowTextLengthW(m_edit.m_hWnd), 0);
    EXPECT_TRUE(m_edit.IsClearShown());
    // No more than 64 characters go in.
    m_edit.SetWindowText(std::u16string(64, u'x').c_str());
    Type(m_frame, 'y', u'y');
    EXPECT_EQ(::GetWindowTextLengthW(m_edit.m_hWnd), 64);
    // The parent does not hear the edit's own changes.
    EXPECT_EQ(m_frame.Count(kEditId, EN_CHANGE), 0);
}

TEST_F(SearchEditTest, TheSearchButtonIsInertAfterASearchUntilTheTextChanges)
{
    MakeEdit();
    Type(m_frame, 'k', u'k');
    ClickButton(m_edit.GetSearchButtonRect());
    EXPECT_EQ(m_frame.CountNotify(kEditId, CEditSearchCtrl::kSearchNow), 1);
    m_edit.SetSearchState(CEditSearchCtrl::kSearched); // the owner ran the search
    ClickButton(m_edit.GetSearchButtonRect());
    EXPECT_EQ(m_frame.CountNotify(kEditId, CEditSearchCtrl::kSearchNow), 1);
    Type(m_frame, 'i', u'i');
    EXPECT_EQ(m_edit.GetSearchState(), CEditSearchCtrl::kTyped);
    ClickButton(m_edit.GetSearchButtonRect());
    EXPECT_EQ(m_frame.CountNotify(kEditId, CEditSearchCtrl::kSearchNow), 2);

    // A press on the button released outside it does nothing.
    m_time += 1000;
    ClickWindowPoint(m_edit, Centre(m_edit.GetSearchButtonRect()), POINT{20, 10}, m_time);
    Pump();
    EXPECT_EQ(m_frame.CountNotify(kEditId, CEditSearchCtrl::kSearchNow), 2);

    // Clear empties the box, ends the search and tells the parent.
    ClickButton(m_edit.GetClearButtonRect());
    EXPECT_EQ(m_frame.CountNotify(kEditId, CEditSearchCtrl::kClear), 1);
    EXPECT_EQ(::GetWindowTextLengthW(m_edit.m_hWnd), 0);
    EXPECT_EQ(m_edit.GetSearchState(), CEditSearchCtrl::kIdle);
    EXPECT_FALSE(m_edit.IsClearShown());
}

TEST_F(SearchEditTest, ClearInAnEmptyBoxStillTellsTheParent)
{
    MakeEdit();
    m_edit.SetSearchState(CEditSearchCtrl::kSearched); // the clear button stays for a standing search
    ASSERT_TRUE(m_edit.IsClearShown());
    ClickButton(m_edit.GetSearchButtonRect());
    EXPECT_EQ(m_frame.CountNotify(kEditId, CEditSearchCtrl::kSearchNow), 0);
    ClickButton(m_edit.GetClearButtonRect());
    EXPECT_EQ(m_frame.CountNotify(kEditId, CEditSearchCtrl::kClear), 1);
    EXPECT_EQ(m_edit.GetSearchState(), CEditSearchCtrl::kIdle);
}

// Enter, Escape and Tab go to the owner as the bar's notifications and never reach the field.
TEST_F(SearchEditTest, TheBarTurnsEnterEscapeAndTabIntoNotifications)
{
    ApplyTheme(0xFFFFFF);
    CEditSearchDialogBar bar;
    ASSERT_TRUE(bar.Create(&m_frame, CEditSearchDialogBar::kTemplateId, WS_CHILD | WS_VISIBLE, kBarId));
    ASSERT_TRUE(bar.InitSearchBar());
    bar.MoveWindow(RECT{10, 60, 260, 84});
    CEditSearchCtrl& edit = bar.GetEdit();
    EXPECT_FALSE(edit.IsSearchShown());
    SetActiveWindow(m_frame.m_hWnd);
    edit.SetFocus();
    PumpTranslated(m_frame);

    Type(m_frame, 'm', u'm');
    EXPECT_EQ(m_frame.CountNotify(kBarId, CEditSearchCtrl::kTextChanged), 1);
    EXPECT_TRUE(edit.IsClearShown());
    Type(m_frame, VK_RETURN, u'\r');
    EXPECT_EQ(m_frame.CountNotify(kBarId, CEditSearchCtrl::kSearchNow), 1);
    Type(m_frame, VK_TAB, u'\t');
    EXPECT_EQ(m_frame.CountNotify(kBarId, CEditSearchCtrl::kLeave), 1);
    CString text;
    bar.GetSearchText(text);
    EXPECT_EQ(text, CString(u"m"));
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
    Type(m_frame, VK_ESCAPE, u'\x1b');
    EXPECT_EQ(m_frame.CountNotify(kBarId, CEditSearchCtrl::kClear), 1);
    bar.GetSearchText(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(edit.GetSearchState(), CEditSearchCtrl::kIdle);
    // The edit's own clear button speaks to the owner through the bar.
    edit.SetSearchState(CEditSearchCtrl::kSearched);
    ClickWindowPoint(edit, Centre(edit.GetClearButtonRect()), Centre(edit.GetClearButtonRect()), 90000);
    PumpTranslated(m_frame);
    EXPECT_EQ(m_frame.CountNotify(CEditSearchDialogBar::kEditId, CEditSearchCtrl::kClear), 1);
    bar.DestroyWindow();
}

} // namespace searchedittest
