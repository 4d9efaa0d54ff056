// A person plans a stand-up in the real program (its own start-up on a fresh account and database,
// display-less, a known clock and zone): New Event picked in the tray menu by its letter, "Standup", 09:00
// and 09:15 typed into the time fields, recurring on weekdays (clicks in the recurrence dialog), reminders
// of 15 minutes and 1 hour typed into the reminder list, Save & Close; Wednesday's occurrence opened
// through the program's open request, moved an hour by typing its start and printed, kept as "Modify this
// occurrence."; started again, the database holds the series, Monday to Friday only, and one changed
// occurrence.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"
#include "journeys/JourneyTrayMenu.h"

#include "app/CMainFrame.h"
#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "framework/DialogManager.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/items/EventTestSupport.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CEditRemindersDlg.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/RecurrencePatternForm.h"
#include "ui/editors/database/EventEditorSession.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/editors/EditorCommands.h"

#include <gtest/gtest.h>

namespace {

using journey::JourneyProgram;
using journey::PickFromTrayMenu;
using eventeditortest::ClickDialogControl;

COleDateTime MarchDay(int day, int hour, int minute = 0) { return COleDateTime(2030, 3, day, hour, minute, 0); }

// Typed as a person types: letters and digits by their keys, Shift for capitals.
void TypeText(const char16_t* text)
{
    for (const char16_t* c = text; *c; ++c) {
        const bool capital = *c >= u'A' && *c <= u'Z';
        const WORD vk = *c == u' ' ? VK_SPACE : (*c >= u'a' && *c <= u'z') ? WORD(*c - (u'a' - u'A')) : WORD(*c);
        if (capital)
            RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_SHIFT});
        RouteKeyEvent(KeyEvent{KeyEvent::Down, vk, *c});
        RouteKeyEvent(KeyEvent{KeyEvent::Up, vk, *c});
        if (capital)
            RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_SHIFT});
    }
}

// A key pressed and let go, queued as the desktop feeds it.
void PressKey(WORD vk, char16_t character = 0)
{
    RouteKeyEvent(KeyEvent{KeyEvent::Down, vk, character});
    RouteKeyEvent(KeyEvent{KeyEvent::Up, vk, character});
}

// A click into a field (an editable combo box's text lies in its middle, left of the drop-down button).
void ClickField(HWND control)
{
    ClickDialogControl(::GetParent(control), ::GetDlgCtrlID(control));
}

// The text of the field that has the focus (since the click was handled: keys go to the window that has
// the focus when they are routed) replaced as a person does it: End, Backspace until it is empty, the
// new text typed. (The keys are queued before they are handled, so a held Shift would be let go before
// End came.)
void RetypeFocusedField(HWND control, const char16_t* text)
{
    PressKey(VK_END);
    for (int left = ::GetWindowTextLengthW(control); left > 0; --left)
        PressKey(VK_BACK);
    TypeText(text);
}

CEventEditWnd* NewestEventEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CEventEditWnd*>(editors.back());
}

std::unique_ptr<CEventObj> LoadStoredEvent(JourneyProgram& program, int uid)
{
    CItemObjMan& items = program.app.GetItemManager();
    CNewObjContainer holder(itemkind::kEvent);
    holder.GetObj()->SetUid(uid);
    holder.GetObj()->SetCurrentUser(items.GetDbManager().GetSessionUserName());
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    if (items.GetItemForEdit(holder, load) != 0)
        return nullptr;
    return std::unique_ptr<CEventObj>(static_cast<CEventObj*>(holder.Detach()));
}

} // namespace

TEST(EventEditorJourney, AStandupOnWeekdaysWithTwoRemindersAndOneOccurrenceMovedAnHour)
{
    testsupport::TempHome home;
    eventtest::ScopedZone zone{"Etc/UTC"};
    eventtest::ScopedClock clock{2030, 3, 4, 8, 0}; // a Monday
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    SetWorkerCompletionPause(0);
    int uid = 0;
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CDialogAnswerer answerer;

        // New Event picked in the tray menu by its letter ("New &Event..."); the editor opens on today.
        PickFromTrayMenu(program, 'E');
        CEventEditWnd* editor = NewestEventEditor();
        ASSERT_NE(editor, nullptr) << "New Event opened its editor";
        ::SetForegroundWindow(editor->GetSafeHwnd());
        editor->SetDefaultFocus();
        program.Pump();
        CEventGeneralDialogBar& page = editor->GetEventPage();
        RECT subject;
        page.Subject().GetWindowRect(&subject);
        program.Click(POINT{subject.left + 10, (subject.top + subject.bottom) / 2});
        ASSERT_EQ(::GetFocus(), page.Subject().GetSafeHwnd());
        TypeText(u"Standup");
        program.Pump();

        // 09:00 and 09:15 typed into the time fields; Tab leaves each, which takes the typed time (the end
        // first follows the start, keeping the length, then the typed end sets it).
        CEventTimeFields& times = page.GetTimeFields();
        for (const auto& [field, text] : {std::pair{&times.StartTime(), u"9:00"}, std::pair{&times.EndTime(), u"9:15"}}) {
            ClickField(field->m_hWnd);
            program.Pump();
            RetypeFocusedField(field->m_hWnd, text);
            PressKey(VK_TAB);
            program.Pump();
            EXPECT_FALSE(::GetFocus() == field->m_hWnd || ::IsChild(field->m_hWnd, ::GetFocus()))
                << "Tab goes on to the next field";
        }
        COleDateTime typed;
        ASSERT_TRUE(times.StartTime().GetTime(typed));
        EXPECT_EQ(typed, COleDateTime(1899, 12, 30, 9, 0, 0));
        ASSERT_TRUE(times.EndTime().GetTime(typed));
        EXPECT_EQ(typed, COleDateTime(1899, 12, 30, 9, 15, 0));
        EXPECT_EQ(times.GetDuration().GetTotalMinutes(), 15);

        // Recurrence from the ribbon: Daily, "Every weekday", OK, each a click.
        answerer.AnswerSteps({[](HWND dialog) { ClickDialogControl(dialog, recurrenceids::kDaily); },
                              [](HWND dialog) { ClickDialogControl(dialog, recurrenceids::kDailyWeekday); },
                              [](HWND dialog) {
                                  EXPECT_EQ(::IsDlgButtonChecked(dialog, recurrenceids::kDailyWeekday),
                                            UINT(BST_CHECKED));
                                  ClickDialogControl(dialog, IDOK);
                              }});
        editor->SendMessage(WM_COMMAND, cmd::kEventRecurrence);
        program.Pump();
        ASSERT_TRUE(answerer.Asked());
        ASSERT_TRUE(editor->GetEvent()->IsRecurring()) << "the pattern is the editor's";
        EXPECT_EQ(editor->GetEvent()->GetRecurrenceFlags(), 0x2100u) << "daily, every weekday";

        // Reminders on, and their list: 15 minutes and 1 hour.
        if (page.GetDlgItem(CEventGeneralDialogBar::kReminder)->SendMessage(BM_GETCHECK) != BST_CHECKED) {
            ClickDialogControl(page.m_hWnd, CEventGeneralDialogBar::kReminder);
            program.Pump();
        }
        // In the list: Delete All, then each lead time typed and added, OK; every step a click or keys.
        answerer.AnswerSteps(
            {[](HWND window) { ClickDialogControl(window, CEditRemindersDlg::kDeleteAll); },
             [](HWND window) { ClickField(::GetDlgItem(window, CEditRemindersDlg::kPeriod)); },
             [](HWND window) { RetypeFocusedField(::GetDlgItem(window, CEditRemindersDlg::kPeriod), u"15 minutes"); },
             [](HWND window) { ClickDialogControl(window, CEditRemindersDlg::kAdd); },
             [](HWND window) { ClickField(::GetDlgItem(window, CEditRemindersDlg::kPeriod)); },
             [](HWND window) { RetypeFocusedField(::GetDlgItem(window, CEditRemindersDlg::kPeriod), u"1 hour"); },
             [](HWND window) { ClickDialogControl(window, CEditRemindersDlg::kAdd); },
             [](HWND window) {
                 EXPECT_EQ(::SendMessageW(::GetDlgItem(window, CEditRemindersDlg::kList), LB_GETCOUNT, 0, 0), 2);
                 ClickDialogControl(window, IDOK);
             }});
        ClickDialogControl(page.m_hWnd, CEventGeneralDialogBar::kMultipleReminders);
        program.Pump();
        ASSERT_TRUE(answerer.Asked());

        // Save & Close from the ribbon: the new series is stored and the editor goes.
        const HWND first = editor->GetSafeHwnd();
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kSaveAndClose));
        program.Pump();
        EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : CStringA(boxes.Boxes()[0].text).GetString());
        EXPECT_FALSE(::IsWindow(first)) << "saved and closed";
        uid = int(dbtest::QueryInt(program.app.GetItemManager().GetDbManager().GetConnection(),
                                   "SELECT UID FROM EVENTS WHERE SZ_NAME = 'Standup'"));
        ASSERT_NE(uid, 0);

        // Wednesday's occurrence, opened as the program opens what a view asks for.
        CItemObjMan& items = program.app.GetItemManager();
        CNewObjContainer holder(itemkind::kEvent);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(items.GetDbManager().GetSessionUserName());
        CLoadItemParams load(MarchDay(6, 9).m_dt, holder.GetObj(), TRUE);
        ASSERT_EQ(items.GetItemForEdit(holder, load), 0);
        CEditItemRequest request;
        request.holder = &holder;
        request.isOccurrence = TRUE;
        request.occurrenceDate = MarchDay(6, 9);
        ASSERT_EQ(program.app.OpenItem(request), 0);
        CEventEditWnd* wednesday = NewestEventEditor();
        ASSERT_NE(wednesday, nullptr);
        ::SetForegroundWindow(wednesday->GetSafeHwnd());
        program.Pump();
        EXPECT_EQ(wednesday->GetEventPage().GetEditMode(), eventeditmode::kNewOccurrence);

        // An hour later: 10:00 typed as the start; the end follows, keeping the 15 minutes.
        CEventTimeFields& moved = wednesday->GetEventPage().GetTimeFields();
        ClickField(moved.StartTime().m_hWnd);
        program.Pump();
        RetypeFocusedField(moved.StartTime().m_hWnd, u"10:00");
        PressKey(VK_TAB);
        program.Pump();
        ASSERT_TRUE(moved.EndTime().GetTime(typed));
        EXPECT_EQ(typed, COleDateTime(1899, 12, 30, 10, 15, 0));
        EXPECT_TRUE(wednesday->IsModified());

        // Ctrl+P hands the occurrence, as the one event it is, to the program's print entry, whose
        // print dialog offers the memo style alone for an editor's item; Cancel ends the job.
        int offeredStyles = -1;
        answerer.Answer([&offeredStyles](HWND dialog) {
            offeredStyles = int(::SendDlgItemMessageW(dialog, 1006, CB_GETCOUNT, 0, 0));
            ClickDialogControl(dialog, IDCANCEL);
        });
        program.Chord(VK_CONTROL, 'P');
        EXPECT_TRUE(answerer.Asked());
        EXPECT_EQ(offeredStyles, 1);
        const std::vector<PrintRecord>& printed = program.app.GetAppFrame()->GetPrintRecords();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].parent, wednesday->GetSafeHwnd());
        EXPECT_FALSE(printed[0].fromView);
        EXPECT_FALSE(printed[0].direct);
        ASSERT_EQ(printed[0].items.size(), 1u);
        EXPECT_EQ(printed[0].items[0].first, itemkind::kEvent);
        const CEventObj* copy = printed[0].items[0].second->AsEvent();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetStart(), MarchDay(6, 10));
        EXPECT_EQ(copy->GetEndTime(), MarchDay(6, 10, 15));
        EXPECT_FALSE(copy->IsRecurring());

        // Save & Close asks how far the change reaches; the occurrence alone is the answer offered.
        answerer.Answer([](HWND dialog) {
            EXPECT_EQ(::IsDlgButtonChecked(dialog, CConfirmActionRecurring::kThis), BST_CHECKED);
            ClickDialogControl(dialog, IDOK);
        });
        const HWND second = wednesday->GetSafeHwnd();
        ASSERT_TRUE(program.ClickRibbon(*wednesday->GetRibbonBar(), cmd::kSaveAndClose));
        program.Pump();
        EXPECT_TRUE(answerer.Asked());
        EXPECT_FALSE(::IsWindow(second));
    }

    // Started again: the series with its reminders, and Wednesday moved.
    JourneyProgram again;
    ASSERT_TRUE(again.started);
    std::unique_ptr<CEventObj> stored = LoadStoredEvent(again, uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStoredName(), CString(u"Standup"));
    EXPECT_EQ(stored->GetStart(), MarchDay(4, 9));
    EXPECT_EQ(stored->GetEndTime(), MarchDay(4, 9, 15));
    ASSERT_TRUE(stored->IsRecurring());
    EXPECT_EQ(stored->GetRecurrenceFlags(), 0x2100u);
    for (int day = 4; day < 18; ++day) {
        const int weekday = MarchDay(day, 9).GetDayOfWeek(); // 1 Sunday .. 7 Saturday
        EXPECT_EQ(stored->IsOccurrenceDate(MarchDay(day, 9)) != FALSE, weekday != 1 && weekday != 7) << day;
    }
    ASSERT_EQ(stored->GetReminderSpans().GetSize(), 2);
    EXPECT_EQ(stored->GetReminderSpans()[0], COleDateTimeSpan(0, 0, 15, 0));
    EXPECT_EQ(stored->GetReminderSpans()[1], COleDateTimeSpan(0, 1, 0, 0));
    ASSERT_EQ(stored->GetExceptionCount(), 1);
    const CEventInstance* wednesday = stored->FindException(MarchDay(6, 9));
    ASSERT_NE(wednesday, nullptr);
    EXPECT_EQ(wednesday->GetStart(), MarchDay(6, 10));
    EXPECT_EQ(wednesday->GetEndTime(), MarchDay(6, 10, 15));
    SetWorkerCompletionPause(2000);
}

// The support pane shows the month; a new event saved in its editor marks its day in the date navigator at
// at once (before, only the next read of the shown months marked it).
TEST(EventEditorJourney, ASavedEventMarksItsDayInTheDateNavigatorAtOnce)
{
    testsupport::TempHome home;
    eventtest::ScopedZone zone{"Etc/UTC"};
    eventtest::ScopedClock clock{2030, 3, 4, 8, 0};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_NE(window, nullptr);
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Pump();
    CSupportBarManager* support = journey::ShownSupportPane(program, *window);
    ASSERT_NE(support, nullptr);
    auto* navigator = dynamic_cast<CDateNavigatorPad*>(support->GetPad(supportpart::kDateNavigator));
    ASSERT_NE(navigator, nullptr);
    program.Idle();
    const auto marksOf = [&](const COleDateTime& day) {
        RECT cell{};
        const int index = journey::NavigatorCellOf(navigator->GetEngine(), day, cell);
        EXPECT_GE(index, 0);
        return index < 0 ? -1 : navigator->GetEngine().GetDay(index).m_items.GetSize();
    };
    ASSERT_EQ(marksOf(MarchDay(4, 0)), 0) << "a fresh account marks no day";

    PickFromTrayMenu(program, 'E');
    CEventEditWnd* editor = NewestEventEditor();
    ASSERT_NE(editor, nullptr);
    ::SetForegroundWindow(editor->GetSafeHwnd());
    editor->SetDefaultFocus();
    program.Pump();
    TypeText(u"Dentist");
    ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kSaveAndClose));
    program.Pump();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(marksOf(MarchDay(4, 0)), 1) << "today is marked for the new event";
}
