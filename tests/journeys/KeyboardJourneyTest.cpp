// The keyboard as a person uses it in the real program (its own start-up on a fresh account and
// database, display-less): in the month view with a day chosen, Alt shows the ribbon's key tips (drawn
// under the tabs), a tab's letter opens that tab and goes nowhere else (no item is begun in the
// view), Escape ends the tips and the focus is back in the view; F10 shows and hides them, an Alt
// shortcut leaves none behind. A letter typed into the view with the key tips off begins the subject
// editor where the person sees it, and Escape drops it unsaved. In an event editor Alt and a tab's
// letter type nothing into the subject. The focused view shows its mark, and loses it when F6 moves on.
#include "journeys/JourneyProgram.h"
#include "journeys/ShownItems.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "items/views/CBaseVisualItem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "controls/CTreeCtrl.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/CEventGeneralDialogBar.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace keyboardjourney {

using journey::JourneyProgram;

// The ribbon element whose key tip reads the keys, among those shown now.
CMFCRibbonBaseElement* ElementWithTip(CMFCRibbonBar& ribbon, const CString& keys)
{
    for (const auto& [element, tip] : ribbon.GetShownKeyTips())
        if (tip == keys)
            return element;
    return nullptr;
}

// Where a tab's key tip is drawn: across the tab's lower edge.
RECT TipArea(CMFCRibbonBaseElement& tab)
{
    const CRect r = tab.GetRect();
    return RECT{r.left, r.top + r.Height() / 2, r.right, r.bottom + r.Height()};
}

// The items the table draws that are not stored yet (one begun by typing).
int UnstoredItems(CBaseTable& table)
{
    int count = 0;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        count += table.GetVisualItem(i)->m_uid == 0 ? 1 : 0;
    return count;
}

TEST(KeyboardJourney, AltAndF10ShowKeyTipsAndALetterGoesToTheRibbonNotTheView)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Idle();
    CVLMFCRibbonBar& ribbon = *window->GetRibbon();

    // Today's cell in the month view, chosen with a click: the view has the focus.
    auto* month = dynamic_cast<CMonthViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(month) << "a fresh profile opens the calendar in the month view";
    CBaseTableCalendar& table = month->Table();
    const COleDateTime today = GetCurrentDate();
    int cell = -1;
    for (int i = 0; i < 42 && cell < 0; ++i)
        if (GetDatePart(table.GetDayDate(i)) == today)
            cell = i;
    ASSERT_GE(cell, 0);
    RECT area;
    table.GetCellRect(cell, area, 0);
    program.Click(JourneyProgram::ToScreen(table, {(area.left + area.right) / 2, area.bottom - 6}));
    ASSERT_EQ(::GetFocus(), table.m_hWnd);
    const int itemsBefore = table.GetVisualItemCount();

    // Alt: the tips, drawn in capitals under the tabs; the View tab's "VH" among them.
    program.Keys({VK_MENU});
    ASSERT_TRUE(ribbon.AreKeyTipsShown()) << "Alt alone shows the key tips";
    CMFCRibbonBaseElement* viewTab = ElementWithTip(ribbon, u"VH");
    ASSERT_TRUE(viewTab);
    EXPECT_TRUE(journey::DrawnIn(ribbon.m_hWnd, u"VH", TipArea(*viewTab), "keytips-alt"));
    // "h": the Home tab, whose own tips come next; nothing reaches the month view.
    program.Type(u"h");
    EXPECT_TRUE(ribbon.AreKeyTipsShown());
    ASSERT_TRUE(ribbon.GetActiveCategory());
    EXPECT_EQ(ribbon.GetActiveCategory()->GetTab().GetKeys(), CString(u"h"));
    // Its three "S" (Internet Calendar, Preview Pane, Support Pane) are told apart by numbers.
    std::vector<CString> shown;
    for (const auto& [element, keys] : ribbon.GetShownKeyTips())
        shown.push_back(keys);
    for (const char16_t* keys : {u"S1", u"S2", u"S3"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), CString(keys)), shown.end()) << platform::Utf16ToUtf8(keys);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), CString(u"S")), shown.end());
    EXPECT_FALSE(table.IsInplaceEditing()) << "the letter began no item in the view";
    EXPECT_EQ(UnstoredItems(table), 0);
    // Escape steps back to the tabs' tips, Escape again ends them, and the focus is in the view again.
    program.Keys({VK_ESCAPE});
    EXPECT_TRUE(ribbon.AreKeyTipsShown());
    program.Keys({VK_ESCAPE});
    EXPECT_FALSE(ribbon.AreKeyTipsShown());
    EXPECT_EQ(::GetFocus(), table.m_hWnd) << "back where the person was";
    EXPECT_FALSE(journey::DrawnIn(ribbon.m_hWnd, u"VH", TipArea(*viewTab), "keytips-ended"));

    // F10 shows them too and hides them again; Alt+Q runs its command and leaves no tips.
    program.Keys({VK_F10});
    EXPECT_TRUE(ribbon.AreKeyTipsShown()) << "F10";
    program.Keys({VK_F10});
    EXPECT_FALSE(ribbon.AreKeyTipsShown());
    program.Chord(VK_MENU, 'Q');
    EXPECT_FALSE(ribbon.AreKeyTipsShown()) << "an Alt shortcut";
    program.Chord(VK_MENU, 'Q');
    EXPECT_FALSE(ribbon.AreKeyTipsShown());

    // With the tips off, a letter typed into the view begins a subject the person sees; Escape drops it.
    ::SetFocus(table.m_hWnd); // the day chosen before is still chosen
    program.Pump();
    program.Type(u"L");
    ASSERT_TRUE(table.IsInplaceEditing()) << "typing begins the subject editor";
    const HWND editor = table.GetInplaceEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(::IsWindowVisible(editor));
    RECT editorArea;
    ::GetClientRect(editor, &editorArea);
    EXPECT_TRUE(journey::DrawnIn(editor, u"L", editorArea, "keytips-typed-subject")) << "the typed letter is seen";
    program.Keys({VK_ESCAPE});
    EXPECT_FALSE(table.IsInplaceEditing());
    EXPECT_EQ(UnstoredItems(table), 0) << "Escape dropped it";
    EXPECT_EQ(table.GetVisualItemCount(), itemsBefore);
    EXPECT_TRUE(boxes.Boxes().empty());
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

TEST(KeyboardJourney, AltInAnEditorShowsItsKeyTipsAndTypesNothingIntoTheSubject)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Idle();
    program.Keys({VK_CONTROL, VK_SHIFT, 'E'}); // New Event
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    ASSERT_EQ(editors.size(), 1u);
    auto* editor = dynamic_cast<CEventEditWnd*>(editors.back());
    ASSERT_TRUE(editor);
    program.Idle();
    CRichEdit20Ctrl& subject = editor->GetEventPage().Subject();
    subject.SetFocus();
    program.Type(u"Dentist");
    const auto typed = [&] {
        CString text;
        subject.GetText(text, FALSE);
        return text;
    };
    ASSERT_EQ(typed(), CString(u"Dentist"));

    CMFCRibbonBar& ribbon = *editor->GetRibbonBar();
    program.Keys({VK_MENU});
    ASSERT_TRUE(ribbon.AreKeyTipsShown()) << "Alt alone shows the editor's key tips";
    // The first tab's letter: its tips come next, the subject takes nothing.
    CString tabKeys;
    for (const auto& [element, keys] : ribbon.GetShownKeyTips())
        if (tabKeys.IsEmpty() && ribbon.GetCategoryCount() > 0 && element == &ribbon.GetCategory(0)->GetTab())
            tabKeys = keys;
    ASSERT_FALSE(tabKeys.IsEmpty());
    tabKeys.MakeLower(); // typed as a person types it, without Shift
    program.Type(tabKeys.GetString());
    EXPECT_TRUE(ribbon.AreKeyTipsShown());
    program.Keys({VK_ESCAPE});
    program.Keys({VK_ESCAPE});
    EXPECT_FALSE(ribbon.AreKeyTipsShown());
    EXPECT_EQ(typed(), CString(u"Dentist")) << "nothing typed into the subject";
    EXPECT_EQ(::GetFocus(), subject.m_hWnd) << "back in the subject";
    program.Keys({VK_F10});
    EXPECT_TRUE(ribbon.AreKeyTipsShown()) << "F10";
    program.Keys({VK_ESCAPE});
    EXPECT_FALSE(ribbon.AreKeyTipsShown());
    boxes.QueueReply(IDNO); // not saved
    editor->SendMessage(WM_CLOSE);
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

// The focus shows where it is: the month view's chosen day is painted while the view has the focus, and
// F6 to the next pane takes the mark away at once (the view repaints as the focus leaves); Shift+F6
// brings the focus and the mark back. The navigation pane's tree frames its current row while focused.
TEST(KeyboardJourney, TheFocusedViewShowsItsMarkAndLosesItWhenTheFocusMovesOn)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Idle();
    auto* month = dynamic_cast<CMonthViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(month);
    CBaseTableCalendar& table = month->Table();
    // A day of the shown month that is not today, chosen with a click low in its cell.
    const COleDateTime today = GetCurrentDate();
    int cell = -1;
    for (int i = 7; i < 35 && cell < 0; ++i)
        if (GetDatePart(table.GetDayDate(i)) != today && GetDatePart(table.GetDayDate(i)) != today - COleDateTimeSpan(1, 0, 0, 0))
            cell = i;
    ASSERT_GE(cell, 0);
    RECT area;
    table.GetCellRect(cell, area, 0);
    const POINT inCell{area.right - 12, area.bottom - 8};
    const COLORREF before = testsupport::ShownPixel(table.m_hWnd, inCell);
    program.Click(JourneyProgram::ToScreen(table, inCell));
    program.Pump();
    ASSERT_EQ(::GetFocus(), table.m_hWnd);
    const COLORREF chosen = testsupport::ShownPixel(table.m_hWnd, inCell);
    EXPECT_NE(chosen, before) << "the chosen day is painted as chosen";

    program.Keys({VK_F6});
    ASSERT_NE(::GetFocus(), table.m_hWnd) << "F6 moves the focus to the next pane";
    EXPECT_EQ(testsupport::ShownPixel(table.m_hWnd, inCell), before) << "the mark left with the focus";
    program.Chord(VK_SHIFT, VK_F6);
    ASSERT_EQ(::GetFocus(), table.m_hWnd) << "Shift+F6 comes back";
    EXPECT_EQ(testsupport::ShownPixel(table.m_hWnd, inCell), chosen) << "and the mark with it";

    // On to the folder tree of the navigation pane: its current row is framed while it has the focus.
    CTreeCtrl* tree = nullptr;
    for (int i = 0; i < 4 && !tree; ++i) {
        program.Keys({VK_F6});
        tree = dynamic_cast<CTreeCtrl*>(CWnd::FromHandlePermanent(::GetFocus()));
    }
    ASSERT_TRUE(tree) << "F6 reaches the navigation pane's tree";
    RECT row{};
    ASSERT_TRUE(tree->GetItemRect(tree->GetSelectedItem(), &row, FALSE));
    const POINT onFrame{(row.left + row.right) / 2, row.top + 1};
    const COLORREF framed = testsupport::ShownPixel(tree->m_hWnd, onFrame);
    program.Chord(VK_SHIFT, VK_F6);
    ASSERT_NE(::GetFocus(), tree->m_hWnd);
    EXPECT_NE(testsupport::ShownPixel(tree->m_hWnd, onFrame), framed) << "the tree's mark left with the focus";
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

} // namespace keyboardjourney
