// The Options dialog in the real program: a person opens it from the main window's File menu (its
// command), picks the Calendar page in the page list, makes Sunday the first day of the week and 8:30
// the start of the work time and confirms with OK. The
// program takes the settings up at once (its calendar settings, the navigator's first day) and keeps
// them after a restart.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyDialogAnswer.h"
#include "journeys/ContactSteps.h"
#include "journeys/JourneyProgram.h"
#include "journeys/JourneyTrayMenu.h"
#include "journeys/OptionsPages.h"
#include "journeys/ShownItems.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "controls/ControlStyles.h"
#include "framework/ControlMessages.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/DialogAnswerer.h"
#include "support/items/EventTestSupport.h"
#include "core/text/StringConversions.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "ui/contacts/CContactViewWnd.h"
#include "items/CCategoryObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "itemman/CItemObjMan.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/UiSettings.h"
#include "ui/controls/CDragListCtrl.h"
#include "ui/editors/CEditCategoryDlg.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/options/COptionsMainDlg.h"
#include "items/views/CBaseVisualItem.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using journey::JourneyProgram;

COptionsMainDlg* OptionsOf(HWND dialog)
{
    return dynamic_cast<COptionsMainDlg*>(CWnd::FromHandlePermanent(dialog));
}

POINT CentreOf(HWND control)
{
    RECT box{};
    ::GetWindowRect(control, &box);
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// A click on a drop-down list's field, then on the row in the list that opened under it.
void PickFromDropDown(JourneyProgram& program, HWND combo, int row)
{
    program.Click(CentreOf(combo));
    const int rowHeight = int(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    RECT field{};
    ::GetWindowRect(combo, &field);
    program.Click(POINT{(field.left + field.right) / 2, field.bottom + 2 + row * rowHeight + rowHeight / 2});
}

// A field's text replaced as a person does: a click into it, Ctrl+A, the text typed, Tab.
void TypeInto(JourneyProgram& program, HWND field, const char16_t* text)
{
    program.Click(CentreOf(field));
    program.Chord(VK_CONTROL, 'A');
    program.Type(text);
    program.Chord(0, VK_TAB);
}

} // namespace

TEST(OptionsJourney, SundayFirstAndTheWorkTimeAreTakenUpAtOnceAndKeptAfterARestart)
{
    // A home of its own: another program running on the machine's home would take the start over.
    testsupport::TempHome home;
    eventtest::ScopedUsEnglish english;
    WriteProfileInt(u"Common", u"FDOW", 0); // Monday
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_NE(window, nullptr);
        program.Pump();

        CDialogAnswerer answerer;
        bool seen = false;
        answerer.AnswerSteps({
            [&](HWND dialog) {
                COptionsMainDlg* options = OptionsOf(dialog);
                ASSERT_NE(options, nullptr);
                seen = true;
                EXPECT_EQ(options->GetActivePage(), &options->m_generalPage) << "always opens on General";
                journey::ClickOptionsPage(program, *options, 1);
                EXPECT_EQ(options->GetActivePage(), &options->m_calendarPage);
            },
            [&](HWND dialog) {
                COptionsCalendarPage& page = OptionsOf(dialog)->m_calendarPage;
                // The first day: the drop-down opened with a click, "Sunday" clicked in its list.
                HWND firstDay = ::GetDlgItem(page.m_hWnd, COptionsCalendarPage::kFirstDay);
                const int sunday = int(::SendMessageW(firstDay, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Sunday")));
                PickFromDropDown(program, firstDay, sunday);
                // The work time's start typed into its field.
                TypeInto(program, ::GetDlgItem(page.m_hWnd, COptionsCalendarPage::kStartTime), u"8:30");
                EXPECT_EQ(::SendMessageW(firstDay, CB_GETCURSEL, 0, 0), sunday);
            },
            [&](HWND dialog) { program.Click(CentreOf(::GetDlgItem(dialog, IDOK))); },
        });
        ::PostMessageW(window->GetSafeHwnd(), WM_COMMAND, cmd::kOptions, 0);
        program.Pump();
        ASSERT_TRUE(seen) << "the Options dialog came";
        EXPECT_EQ(program.app.GetSettings().firstDayOfWeek, 6) << "Sunday at once";
        EXPECT_EQ(program.app.GetSettings().workStart, (8u << 16) | 30u);
        EXPECT_EQ(GetProfileInt(u"Common", u"FDOW", 0), 6u);
    }
    {
        JourneyProgram again;
        ASSERT_TRUE(again.started);
        EXPECT_EQ(again.app.GetSettings().firstDayOfWeek, 6) << "kept after the restart";
        EXPECT_EQ(again.app.GetSettings().workStart, (8u << 16) | 30u);
    }
}

namespace {

// Points on the page's frame and its scroll bar, in the sheet's client coordinates.
std::vector<POINT> FrameAndBarPoints(HWND page)
{
    HWND sheet = ::GetParent(page);
    RECT box{};
    ::GetWindowRect(page, &box);
    ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&box), 2);
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    std::vector<POINT> points;
    for (int y = box.top + 2; y < box.bottom - 2; y += 17) {
        points.push_back(POINT{box.left, y});               // the frame's left side
        points.push_back(POINT{box.right - 1 - bar / 2, y}); // the scroll bar
    }
    points.push_back(POINT{(box.left + box.right) / 2, box.bottom - 1}); // the frame's bottom
    return points;
}

} // namespace

TEST(OptionsJourney, TheSynchronizationPageOpenedFromTheMenuShowsItsFrameAndScrollsToItsLastRow)
{
    testsupport::TempHome home;
    eventtest::ScopedUsEnglish english;
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_NE(window, nullptr);
    program.Pump();

    CDialogAnswerer answerer;
    bool checked = false;
    answerer.AnswerSteps({
        [&](HWND dialog) { journey::ClickOptionsPage(program, *OptionsOf(dialog), 5); },
        [&](HWND dialog) {
            COptionsMainDlg* options = OptionsOf(dialog);
            COptionsSynchronizationPage& page = options->m_syncPage;
            ASSERT_EQ(options->GetActivePage(), &page);
            program.Pump(); // the account read and every paint it asked for
            HWND sheet = ::GetParent(page.m_hWnd);
            RECT frame{}, shown{};
            ::GetWindowRect(::GetDlgItem(dialog, kOptionsPageFrameId), &frame);
            ::GetWindowRect(page.m_hWnd, &shown);
            EXPECT_TRUE(::EqualRect(&frame, &shown)) << "the page takes the frame's place";
            EXPECT_GT(page.Content().ContentHeight(), page.Content().VisibleHeight()) << "taller than its frame";
            // What a person sees of the page's frame and scroll bar is what a full repaint draws.
            const std::vector<POINT> points = FrameAndBarPoints(page.m_hWnd);
            std::vector<COLORREF> seen;
            for (POINT point : points)
                seen.push_back(testsupport::ShownPixel(sheet, point));
            for (size_t i = 0; i < points.size(); ++i)
                EXPECT_EQ(seen[i], testsupport::WindowPixel(sheet, points[i]))
                    << "at " << points[i].x << "," << points[i].y;
            // Tab through the page to its last button: the page scrolls it into view.
            HWND viewLog = ::GetDlgItem(page.m_hWnd, COptionsSynchronizationPage::kViewLog);
            for (int press = 0; press < 12 && ::GetFocus() != viewLog; ++press)
                program.Chord(0, VK_TAB);
            ASSERT_EQ(::GetFocus(), viewLog);
            RECT client{}, log{};
            ::GetClientRect(page.m_hWnd, &client);
            ::GetWindowRect(::GetDlgItem(page.m_hWnd, COptionsSynchronizationPage::kViewLog), &log);
            ::MapWindowPoints(nullptr, page.m_hWnd, reinterpret_cast<POINT*>(&log), 2);
            EXPECT_GE(log.top, client.top);
            EXPECT_LE(log.bottom, client.bottom) << "View Sync Log... is in view";
            checked = true;
        },
        [&](HWND dialog) { program.Click(CentreOf(::GetDlgItem(dialog, IDCANCEL))); },
    });
    ::PostMessageW(window->GetSafeHwnd(), WM_COMMAND, cmd::kOptions, 0);
    program.Pump();
    EXPECT_TRUE(checked) << "the Options dialog came";
}

namespace {

// The base colour of the "Dark" colour theme.
constexpr COLORREF kDark = 0x00453E3D;

POINT RowCentre(CListCtrl& list, int row)
{
    RECT r{};
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    return JourneyProgram::ToScreen(list, POINT{r.left + 40, (r.top + r.bottom) / 2});
}

// The name of the category first in the kind's order, or empty.
CString FirstCategoryOfKind(CItemObjMan& items, int kind)
{
    const CCategoryMan& categories = items.GetCategoryMan();
    const CCategoryObj* first = nullptr;
    for (int i = 0; i < categories.GetCount(); ++i) {
        const CCategoryObj* category = categories.GetAt(i);
        if (category && category->IsForKind(kind) && (!first || category->GetOrder(kind) < first->GetOrder(kind)))
            first = category;
    }
    return first ? first->GetName() : CString();
}

} // namespace

TEST(OptionsJourney, FromTheTrayMenuTheWeekTheDarkThemeACategoryAndAHotKeyAreTakenUpAndKeptAfterARestart)
{
    testsupport::TempHome home;
    eventtest::ScopedUsEnglish english;
    WriteProfileInt(u"Common", u"FDOW", 0); // Monday
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    WriteProfileInt(u"Common", u"HKMW", 0);
    WriteProfileInt(u"Common", u"WTE", 18u << 16);
    // F5 pressed alone is taken as Ctrl+Alt+F5.
    const WORD hotKey = MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_ALT);
    int kind = 0;
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_NE(window, nullptr);
        program.Pump();

        CDialogAnswerer answerer;
        bool seen = false;
        answerer.AnswerSteps({
            [&](HWND dialog) {
                COptionsMainDlg* options = OptionsOf(dialog);
                ASSERT_NE(options, nullptr);
                seen = true;
                EXPECT_EQ(options->GetActivePage(), &options->m_generalPage) << "always opens on General";
                // The "Dark" theme, previewed at once.
                HWND picker = ::GetDlgItem(options->m_generalPage.m_hWnd, COptionsGeneralPage::kTheme);
                const int dark = int(::SendMessageW(picker, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Dark")));
                ASSERT_GE(dark, 0);
                PickFromDropDown(program, picker, dark);
                EXPECT_EQ(uisettings::ThemeBaseColour(), int(kDark)) << "previewed";
                journey::ClickOptionsPage(program, *options, 1);
            },
            [&](HWND dialog) {
                COptionsCalendarPage& page = OptionsOf(dialog)->m_calendarPage;
                HWND firstDay = ::GetDlgItem(page.m_hWnd, COptionsCalendarPage::kFirstDay);
                PickFromDropDown(program, firstDay,
                                 int(::SendMessageW(firstDay, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Sunday"))));
                TypeInto(program, ::GetDlgItem(page.m_hWnd, COptionsCalendarPage::kStartTime), u"8:30");
                TypeInto(program, ::GetDlgItem(page.m_hWnd, COptionsCalendarPage::kEndTime), u"17:00");
                journey::ClickOptionsPage(program, *OptionsOf(dialog), 3);
            },
            [&](HWND dialog) {
                COptionsCategoriesPage& page = OptionsOf(dialog)->m_categoriesPage;
                kind = page.GetKind();
                // A row down the list chosen: the new category comes before it.
                program.Click(RowCentre(page.GetList(), 3));
                // "Add...": the category editor, a name, OK.
                bool edited = false;
                journey::AnswerDialog<CEditCategoryDlg>([&](CEditCategoryDlg& editor) {
                    edited = true;
                    TypeInto(program, ::GetDlgItem(editor.m_hWnd, CEditCategoryDlg::kName), u"Allotment");
                    program.Click(CentreOf(::GetDlgItem(editor.m_hWnd, IDOK)));
                });
                program.Click(CentreOf(::GetDlgItem(page.m_hWnd, COptionsCategoriesPage::kAdd)));
                ASSERT_TRUE(edited) << "the category editor came";
                CDragListCtrl& list = page.GetList();
                int row = -1;
                for (int i = 0; i < list.GetItemCount(); ++i)
                    if (list.GetItemText(i, 0) == CString(u"Allotment"))
                        row = i;
                ASSERT_GT(row, 0) << "the new category is listed below the top";
                RECT top{};
                list.GetItemRect(0, &top, LVIR_BOUNDS);
                program.Drag(RowCentre(list, row), JourneyProgram::ToScreen(list, POINT{top.left + 40, top.top + 2}));
                EXPECT_EQ(list.GetItemText(0, 0), CString(u"Allotment")) << "dropped at the top";
                journey::ClickOptionsPage(program, *OptionsOf(dialog), 4);
            },
            [&](HWND dialog) {
                COptionsKeyboardPage& page = OptionsOf(dialog)->m_keyboardPage;
                HWND field = ::GetDlgItem(page.m_hWnd, COptionsKeyboardPage::kRows[0].control);
                program.Click(CentreOf(field));
                program.Chord(0, VK_F5);
                EXPECT_EQ(::SendMessageW(field, HKM_GETHOTKEY, 0, 0), hotKey);
                program.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
            },
        });
        journey::PickFromTrayMenu(program, 'O');
        program.Pump();
        ASSERT_TRUE(seen) << "the Options dialog came from the tray menu";
        EXPECT_EQ(program.app.GetSettings().firstDayOfWeek, 6) << "Sunday at once";
        EXPECT_EQ(program.app.GetSettings().workStart, (8u << 16) | 30u);
        EXPECT_EQ(program.app.GetSettings().workEnd, (17u << 16) | 0u);
        EXPECT_EQ(uisettings::ThemeBaseColour(), int(kDark)) << "kept dark on OK";
        EXPECT_EQ(GetProfileInt(u"Common", u"HKMW", 0), UINT(hotKey));
        EXPECT_EQ(FirstCategoryOfKind(program.app.GetItemManager(), kind), CString(u"Allotment"));
        // The main window shows the dark theme: its view's middle is drawn dark.
        program.Pump();
        RECT client{};
        window->GetClientRect(&client);
        const COLORREF middle = testsupport::ShownPixel(window->GetSafeHwnd(), POINT{client.right / 2, client.bottom / 2});
        EXPECT_TRUE(IsDarkColor(middle)) << std::hex << middle;
        testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("options/journey-dark-sunday.png"));
    }
    {
        JourneyProgram again;
        ASSERT_TRUE(again.started);
        EXPECT_EQ(again.app.GetSettings().firstDayOfWeek, 6) << "kept after the restart";
        EXPECT_EQ(again.app.GetSettings().workStart, (8u << 16) | 30u);
        EXPECT_EQ(again.app.GetSettings().workEnd, (17u << 16) | 0u);
        EXPECT_EQ(uisettings::ThemeBaseColour(), int(kDark));
        EXPECT_EQ(GetProfileInt(u"Common", u"HKMW", 0), UINT(hotKey));
        EXPECT_EQ(FirstCategoryOfKind(again.app.GetItemManager(), kind), CString(u"Allotment"));
    }
}

namespace {

// The category of the name that the kind's items may take, or 0.
UINT CategoryUid(CItemObjMan& items, const CString& name, int kind)
{
    const CCategoryMan& categories = items.GetCategoryMan();
    for (int i = 0; i < categories.GetCount(); ++i)
        if (const CCategoryObj* category = categories.GetAt(i); category && category->GetName() == name && category->IsForKind(kind))
            return category->m_uid;
    return 0;
}

// The fill shown in the view's drawn item of the event, or CLR_INVALID when the view does
// not draw it.
COLORREF ShownColourOfItem(CMainWnd& window, UINT uid)
{
    CBaseViewWnd* view = journey::ActiveViewWnd(window);
    CBaseTable* table = view ? view->GetActiveTable() : nullptr;
    if (!table)
        return CLR_INVALID;
    for (int i = 0; i < table->GetVisualItemCount(); ++i)
        if (table->GetVisualItem(i)->m_uid == uid) {
            RECT box{};
            table->GetItemRect(i, box);
            if (::IsRectEmpty(&box))
                return CLR_INVALID;
            // Towards its right end, past its caption's text.
            return testsupport::ShownPixel(table->GetSafeHwnd(), POINT{box.right - 8, (box.top + box.bottom) / 2});
        }
    return CLR_INVALID;
}

} // namespace

// One OK that takes up a deleted category and a new first day of the week: the view is read again (once,
// by the navigation pane's update) and shows the event as the database now holds it, without the category.
TEST(OptionsJourney, ACategoryDeletedAndANewFirstDayInOneOkShowInTheViewAtOnce)
{
    testsupport::TempHome home;
    eventtest::ScopedUsEnglish english;
    eventtest::ScopedZone utc{"UTC"};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    WriteProfileInt(u"Common", u"FDOW", 0); // Monday
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    UINT important = 0, uid = 0;
    {
        // Stored before the start that shows it: the main window reads its view as the program starts.
        JourneyProgram first;
        ASSERT_TRUE(first.started);
        CItemObjMan& items = first.app.GetItemManager();
        important = CategoryUid(items, u"Important", itemkind::kEvent);
        ASSERT_NE(important, 0u);
        const COleDateTime today = GetCurrentDate();
        uid = journey::StoreEvent(items, u"Budget review", today + COleDateTimeSpan(0, 12, 0, 0),
                                  today + COleDateTimeSpan(0, 14, 0, 0), important);
        ASSERT_NE(uid, 0u);
    }
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    CMainWnd* window = program.OpenFromTray();
    ASSERT_NE(window, nullptr);
    window->SendMessage(WM_COMMAND, 35110); // the calendar
    program.Pump();
    ::UpdateWindow(window->GetSafeHwnd());
    const COLORREF before = ShownColourOfItem(*window, uid);
    ASSERT_NE(before, CLR_INVALID) << "the view draws the event";
    ASSERT_TRUE(GetRValue(before) > 200 && GetGValue(before) < 120 && GetBValue(before) < 120)
        << "in its category's red: " << std::hex << before;

    // The event renamed behind the view's back: only a view read again shows the new name.
    dbtest::Exec(items.GetDbManager().GetConnection(),
                 {"UPDATE EVENTS SET SZ_NAME = 'Budget review moved' WHERE UID = " + std::to_string(uid)});

    CDialogAnswerer answerer;
    bool deleted = false;
    answerer.AnswerSteps({
        [&](HWND dialog) { journey::ClickOptionsPage(program, *OptionsOf(dialog), 3); },
        [&](HWND dialog) {
            COptionsCategoriesPage& page = OptionsOf(dialog)->m_categoriesPage;
            CDragListCtrl& list = page.GetList();
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, 0) == CString(u"Important"))
                    program.Click(RowCentre(list, row));
            boxes.QueueReply(IDYES);
            program.Click(CentreOf(::GetDlgItem(page.m_hWnd, COptionsCategoriesPage::kDelete)));
            deleted = CategoryUid(items, u"Important", itemkind::kEvent) == 0;
            journey::ClickOptionsPage(program, *OptionsOf(dialog), 1);
        },
        [&](HWND dialog) {
            HWND firstDay = ::GetDlgItem(OptionsOf(dialog)->m_calendarPage.m_hWnd, COptionsCalendarPage::kFirstDay);
            PickFromDropDown(program, firstDay,
                             int(::SendMessageW(firstDay, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Sunday"))));
            program.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
        },
    });
    ::PostMessageW(window->GetSafeHwnd(), WM_COMMAND, cmd::kOptions, 0);
    program.Pump();
    ASSERT_TRUE(deleted) << "the category was deleted";
    EXPECT_EQ(program.app.GetSettings().firstDayOfWeek, 6) << "Sunday at once";
    program.Pump();
    ::UpdateWindow(window->GetSafeHwnd());
    const COLORREF after = ShownColourOfItem(*window, uid);
    ASSERT_NE(after, CLR_INVALID) << "the view still draws the event";
    EXPECT_FALSE(GetRValue(after) > 200 && GetGValue(after) < 120 && GetBValue(after) < 120)
        << "no longer in the deleted category's red: " << std::hex << after;
    CBaseViewWnd* view = journey::ActiveViewWnd(*window);
    ASSERT_TRUE(view && view->GetActiveTable());
    EXPECT_TRUE(journey::Shows(*view->GetActiveTable(), u"Budget review moved", "options-category-and-week-ok"))
        << "the view was read again";
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

namespace {

// The shown top-level windows and the shown children of the window.
std::vector<HWND> ShownOver(HWND window)
{
    std::vector<HWND> shown;
    ::EnumWindows(
        [](HWND top, LPARAM list) -> BOOL {
            if (::IsWindowVisible(top))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(top);
            return TRUE;
        },
        LPARAM(&shown));
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child))
            shown.push_back(child);
    return shown;
}

} // namespace

// Dark chosen in Options, a click on a contact's row in the Contacts list selects that contact and
// opens nothing over the list.
TEST(OptionsJourney, AfterSwitchingToDarkAClickOnAContactRowSelectsItAndOpensNothing)
{
    testsupport::TempHome home;
    eventtest::ScopedUsEnglish english;
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    for (const auto& [first, last] : {std::pair{u"Ada", u"Lovelace"}, std::pair{u"Grace", u"Hopper"},
                                      std::pair{u"Alan", u"Turing"}, std::pair{u"Emmy", u"Noether"}})
        journey::StoreContact(items, first, last);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_NE(window, nullptr);
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Pump();

    CDialogAnswerer answerer;
    answerer.Answer([&](HWND dialog) {
        COptionsMainDlg* options = OptionsOf(dialog);
        ASSERT_NE(options, nullptr);
        HWND picker = ::GetDlgItem(options->m_generalPage.m_hWnd, COptionsGeneralPage::kTheme);
        PickFromDropDown(program, picker, int(::SendMessageW(picker, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Dark"))));
        program.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
    });
    ::PostMessageW(window->GetSafeHwnd(), WM_COMMAND, cmd::kOptions, 0);
    program.Pump();
    ASSERT_EQ(uisettings::ThemeBaseColour(), int(kDark));

    program.Chord(VK_CONTROL, '2');
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kContactListView));
    program.Idle();
    auto* contacts = dynamic_cast<CContactViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_NE(contacts, nullptr);
    CBaseTable* table = contacts->GetContactTable();
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->GetVisualItemCount(), 3);
    const std::vector<HWND> before = ShownOver(table->GetSafeHwnd());
    RECT row{};
    table->GetVisualItemRect(table->GetVisualItem(2), row);
    program.Click(JourneyProgram::ToScreen(*table, POINT{row.left + 60, (row.top + row.bottom) / 2}));
    // Long enough for a tooltip's or a delayed edit's timer.
    for (int i = 0; i < 30; ++i) {
        program.Pump();
        program.Idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (HWND shown : ShownOver(table->GetSafeHwnd()))
        if (std::find(before.begin(), before.end(), shown) == before.end()) {
            RECT box{};
            ::GetWindowRect(shown, &box);
            char16_t cls[64]{};
            ::GetClassNameW(shown, cls, 64);
            ADD_FAILURE() << "a window opened: " << WideToUtf8(cls) << " " << box.right - box.left << "x" << box.bottom - box.top;
        }
    EXPECT_TRUE(table->GetVisualItem(2)->HasState(visualstate::kSelected)) << "the clicked contact is selected";
    testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("options/journey-dark-contact-click.png"));
}
