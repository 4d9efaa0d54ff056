// A person ticks categories in a check list by click and by Space, types a search and clears it with
// Escape. What the owner heard is checked after each step.
#include "control-gallery/SharedControlsSheet.h"

#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::TempHome;

namespace sharedcontrolsjourney {

// As the program's loop does: the windows from the message's window up see each message first.
void PumpSheet()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd && CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ClickAt(HWND window, int x, int y, DWORD time)
{
    RECT r;
    GetWindowRect(window, &r);
    PointerEvent e;
    e.time = time;
    e.screen = POINT{r.left + x, r.top + y};
    RouteInputEvent(e);
    e.kind = PointerEvent::Press;
    RouteInputEvent(e);
    e.kind = PointerEvent::Release;
    RouteInputEvent(e);
    PumpSheet();
}

void Key(WORD vk, char16_t character = 0)
{
    KeyEvent down;
    down.vk = vk;
    down.character = character;
    RouteKeyEvent(down);
    KeyEvent up = down;
    up.kind = KeyEvent::Up;
    RouteKeyEvent(up);
    PumpSheet();
}

TEST(SharedControlsJourney, TickCategoriesThenSearchAndClearWithEscape)
{
    TempHome home;
    CSharedControlsSheet sheet(96, POINT{100, 100});
    PumpSheet();
    CCheckListBoxEx& list = sheet.m_list;

    // "Holiday" by a click on its text, then "Ideas" by the arrows and Space.
    RECT row{};
    list.SendMessage(LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    ClickAt(list, 120, (row.top + row.bottom) / 2, 1000);
    EXPECT_EQ(list.GetCheck(1), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(list.GetCurSel(), 4);
    Key(VK_SPACE, u' ');
    EXPECT_EQ(list.GetCheck(4), 1);
    EXPECT_EQ(sheet.m_checkChanges, 2);
    // A second click on "Holiday" takes its tick away again.
    ClickAt(list, 40, (row.top + row.bottom) / 2, 3000);
    EXPECT_EQ(list.GetCheck(1), 0);
    EXPECT_EQ(sheet.m_checkChanges, 3);

    // A search typed into the bar, then Escape.
    CEditSearchCtrl& edit = sheet.m_search.GetEdit();
    ClickAt(edit, 20, 8, 5000);
    ASSERT_EQ(::GetFocus(), edit.m_hWnd);
    for (char16_t c : std::u16string(u"trav"))
        Key(WORD(c - u'a' + 'A'), c);
    CString text;
    sheet.m_search.GetSearchText(text);
    EXPECT_EQ(text, CString(u"trav"));
    EXPECT_TRUE(edit.IsClearShown());
    EXPECT_EQ(sheet.m_searchNotes, std::vector<UINT>(4, CEditSearchCtrl::kTextChanged));
    Key(VK_RETURN, u'\r');
    Key(VK_ESCAPE, u'\x1b');
    sheet.m_search.GetSearchText(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(edit.IsClearShown());
    ASSERT_GE(sheet.m_searchNotes.size(), 6u);
    EXPECT_EQ(sheet.m_searchNotes[4], CEditSearchCtrl::kSearchNow);
    EXPECT_EQ(sheet.m_searchNotes.back(), CEditSearchCtrl::kClear);
    // The list kept its ticks.
    EXPECT_EQ(list.GetCheck(4), 1);
}

} // namespace sharedcontrolsjourney
