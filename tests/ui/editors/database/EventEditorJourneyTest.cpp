// A person's way through the event editor on a real database, with the pointer and the keyboard as
// the desktop feeds them (the program's own windows do not open the event editor yet in this tree, so
// the journey starts at the editor a new event opens): a new event typed "Standup", 09:00 to 09:15,
// recurring on weekdays, reminders 15 minutes and 1 hour, Save & Close; Wednesday's occurrence opened,
// moved an hour, "Modify this occurrence." kept; the database, read by a new session, holds the series
// and one exception.
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CEditRemindersDlg.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/RecurrencePatternForm.h"

#include "EventEditorSession.h"
#include "items/CBaseAlarmImpl.h"
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <cwctype>

using namespace eventeditortest;

namespace {

// Dispatches what is queued, through the windows' own translation (the dialog manager's keys too).
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!CWnd::WalkPreTranslateTree(msg.hwnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
}

void Key(WORD vk, char16_t character = 0)
{
    RouteKeyEvent(KeyEvent{KeyEvent::Down, vk, character});
    RouteKeyEvent(KeyEvent{KeyEvent::Up, vk, character});
}

void Chord(WORD modifier, WORD vk)
{
    RouteKeyEvent(KeyEvent{KeyEvent::Down, modifier});
    Key(vk);
    RouteKeyEvent(KeyEvent{KeyEvent::Up, modifier});
}

// Typed as a person types: one key per character.
void Type(const char16_t* text)
{
    for (const char16_t* c = text; *c; ++c) {
        WORD vk = VK_OEM_1;
        if (std::iswalnum(wint_t(*c)))
            vk = WORD(std::towupper(wint_t(*c)));
        else if (*c == u' ')
            vk = VK_SPACE;
        Key(vk, *c);
    }
}

// A click into a field of a window, then whatever the field holds is selected.
void ClickAndSelectAll(HWND window, int id)
{
    HWND field = ::GetDlgItem(window, id);
    ASSERT_NE(field, nullptr) << id;
    RECT rect;
    ::GetWindowRect(field, &rect);
    PointerEvent event;
    event.screen = POINT{rect.left + 8, (rect.top + rect.bottom) / 2};
    event.time = 5000;
    RouteInputEvent(event);
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    Pump();
    Key(VK_HOME);
    RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_SHIFT});
    Key(VK_END);
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_SHIFT});
    Pump();
}

struct EditorJourney : EventEditorSession {
    CDialogAnswerer answerer;
};

} // namespace

TEST_F(EditorJourney, AStandupOnWeekdaysWithTwoRemindersAndOneOccurrenceMovedAnHour)
{
    // The new event as the main window prepares it: Monday 4 March, 09:00 to 09:30, in the calendar.
    CNewObjContainer holder(itemkind::kEvent);
    holder.GetEvent()->Copy(MakeEvent(On(3, 4, 9), On(3, 4, 9, 30)));
    holder.GetEvent()->SetName(u"");
    CEditItemRequest request;
    request.holder = &holder;
    auto* editor = new CEventEditWnd;
    ASSERT_TRUE(editor->CreateForItem(request)) << env.Log();
    editor->RestoreWindowState();
    m_windows.push_back(editor->GetSafeHwnd());
    Pump();
    CEventGeneralDialogBar& page = editor->GetEventPage();

    ClickAndSelectAll(page.m_hWnd, CEventGeneralDialogBar::kSubject);
    Type(u"Standup");
    Pump();
    ClickAndSelectAll(page.m_hWnd, CEventTimeFields::kEndTime);
    Type(u"9:15 AM");
    Key(VK_TAB, u'\t');
    Pump();
    EXPECT_EQ(page.GetTimeFields().GetDuration(), COleDateTimeSpan(0, 0, 15, 0));

    // Recurrence: daily, every weekday.
    answerer.AnswerSteps({[](HWND dialog) { ClickDialogControl(dialog, recurrenceids::kDaily); },
                          [](HWND dialog) { ClickDialogControl(dialog, recurrenceids::kDailyWeekday); },
                          [](HWND dialog) { ClickDialogControl(dialog, IDOK); }});
    editor->SendMessage(WM_COMMAND, CEventEditWnd::kRecurrenceCommand);
    ASSERT_TRUE(answerer.Asked());
    ASSERT_TRUE(editor->GetEvent()->IsRecurring()) << "the page holds the pattern";

    // Reminders: 15 minutes and 1 hour in the reminder list.
    answerer.AnswerSteps({[](HWND dialog) { ClickAndSelectAll(dialog, CEditRemindersDlg::kPeriod); },
                          [](HWND) { Type(u"15 minutes"); },
                          [](HWND dialog) { ClickDialogControl(dialog, CEditRemindersDlg::kAdd); },
                          [](HWND dialog) { ClickAndSelectAll(dialog, CEditRemindersDlg::kPeriod); },
                          [](HWND) { Type(u"1 hour"); },
                          [](HWND dialog) { ClickDialogControl(dialog, CEditRemindersDlg::kAdd); },
                          [](HWND dialog) { ClickDialogControl(dialog, IDOK); }});
    ClickDialogControl(page.m_hWnd, CEventGeneralDialogBar::kMultipleReminders);
    Pump();
    ASSERT_TRUE(answerer.Asked());

    editor->SendMessage(WM_COMMAND, CBaseEditWnd::kSaveCommand);
    Pump();
    EXPECT_TRUE(m_boxes.Boxes().empty()) << (m_boxes.Boxes().empty() ? "" : CStringA(m_boxes.Boxes()[0].text).GetString());
    const int uid = editor->GetEvent()->GetUid();
    ASSERT_NE(uid, 0);
    const HWND first = editor->GetSafeHwnd();
    editor->SendMessage(WM_COMMAND, CBaseEditWnd::kSaveAndCloseCommand);
    Pump();
    EXPECT_FALSE(::IsWindow(first));

    // Wednesday's occurrence an hour later; the question keeps "Modify this occurrence.".
    CEventEditWnd* wednesday = Open(uid, TRUE, On(3, 6, 9));
    ASSERT_NE(wednesday, nullptr);
    Pump();
    ClickAndSelectAll(wednesday->GetEventPage().m_hWnd, CEventTimeFields::kStartTime);
    Type(u"10:00 AM");
    Key(VK_TAB, u'\t');
    Pump();
    answerer.Answer([](HWND dialog) {
        EXPECT_EQ(::IsDlgButtonChecked(dialog, CConfirmActionRecurring::kThis), BST_CHECKED);
        ClickDialogControl(dialog, IDOK);
    });
    const HWND second = wednesday->GetSafeHwnd();
    wednesday->SendMessage(WM_COMMAND, CBaseEditWnd::kSaveAndCloseCommand);
    Pump();
    ASSERT_TRUE(answerer.Asked());
    EXPECT_FALSE(::IsWindow(second));

    // Read back as a new start of the program would: the series and one exception.
    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStoredName(), CString(u"Standup"));
    EXPECT_EQ(stored->GetStart(), On(3, 4, 9));
    EXPECT_EQ(stored->GetEndTime(), On(3, 4, 9, 15));
    EXPECT_TRUE(stored->IsRecurring());
    EXPECT_TRUE(stored->IsOccurrenceDate(On(3, 8, 9))) << "Friday";
    EXPECT_FALSE(stored->IsOccurrenceDate(On(3, 9, 9))) << "not Saturday";
    ASSERT_EQ(stored->GetReminderSpans().GetSize(), 2);
    EXPECT_EQ(stored->GetReminderSpans()[0], COleDateTimeSpan(0, 0, 15, 0));
    EXPECT_EQ(stored->GetReminderSpans()[1], COleDateTimeSpan(0, 1, 0, 0));
    ASSERT_EQ(stored->GetExceptionCount(), 1);
    const CEventInstance* moved = stored->FindException(On(3, 6, 9));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetStart(), On(3, 6, 10));
    EXPECT_EQ(moved->GetEndTime(), On(3, 6, 10, 15));
}
