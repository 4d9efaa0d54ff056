// The task recurrence dialog, run modally and driven while it waits: the regenerating variants (the
// weekday of the start, no end date offered, the end after a count staying at the start, the 16-bit
// interval), the two monthly intervals kept alike, a new pattern of a task without due date, what counts
// as a changed pattern, the yearly February 29, the messages that keep the dialog open, and its pictures.
#include "ui/editors/CEditTaskRecurrenceDlg.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CoreOptions.h"
#include "framework/CFrameWnd.h"
#include "framework/ControlMessages.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "support/items/EventTestSupport.h"
#include "ui/editors/EditorLookThemes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace eventtest;
using namespace recurrenceids;

namespace {

// The task template's variant buttons.
constexpr int kTaskDailyEvery = 1088, kTaskDailyRegenerate = 1090, kTaskWeeklyEvery = 1099, kTaskWeeklyRegenerate = 1100;
constexpr int kTaskMonthlyDayButton = 1101, kTaskMonthlyTheButton = 1102, kTaskMonthlyRegenerate = 1103;
// The last of these is not a button but the interval field of the second monthly variant.
constexpr int kTaskYearlyEvery = 1104, kTaskYearlyRegenerate = 1106, kTaskMonthlyTheInterval = 1078;

// Takes the idle messages of the modal loop to run the script, one step for each message, and
// leaves all others to the dialog. A step may hold a whole sequence of inputs and checks, since
// the helpers of the fixture send their messages synchronously.
class CScriptedTaskRecurrenceDlg : public CEditTaskRecurrenceDlg {
public:
    using CEditTaskRecurrenceDlg::CEditTaskRecurrenceDlg;
    testsupport::CKeyScript script;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KICKIDLE) {
            script.Next();
            return 0;
        }
        return CEditTaskRecurrenceDlg::WindowProc(message, wParam, lParam);
    }
};

// The same options for every test, so the results do not depend on the settings of a user. The
// pattern kind matters only for a task that does not recur yet: it is the kind the dialog opens
// with.
RecurrenceDialogOptions TaskOptions()
{
    RecurrenceDialogOptions options;
    options.firstDayOfWeek = 0; // Monday
    options.newPatternKind = 1; // weekly
    return options;
}

// The clock stands at noon of the day while it lives.
class TaskClockOn {
public:
    explicit TaskClockOn(const COleDateTime& day)
    {
        const int64_t ticks = platform::FileTimeToTicks(DateTimeToFileTime(day + COleDateTimeSpan(0, 12, 0, 0)));
        // The ticks are captured by value, because the clock function is called long after this
        // constructor has returned. It gives the same moment each time, so the day cannot change
        // during a test.
        platform::SetTestClock([ticks] { return ticks; });
    }
    // The empty function takes the fixed clock out again, so the tests that follow do not run on
    // this day.
    ~TaskClockOn() { platform::SetTestClock({}); }
};

// Keeps what a dialog needs around it: a temporary home, the language, an owner window and a
// presenter that records message boxes instead of showing them. Without the last, a refused
// pattern would wait for somebody to answer its message.
class TaskRecurrenceDlg : public ::testing::Test {
protected:
    TaskRecurrenceDlg() { m_owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}); }
    ~TaskRecurrenceDlg() override { m_owner.DestroyWindow(); }

    static void DueOn(CTaskObj& task, const COleDateTime& due) { task.SetDueDate(due); }
    static HWND Item(CDialog& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }
    // Builds the message a control sends to its parent: the id in the low word, the notification
    // code in the high word and the control's handle as lParam. SendMessage returns after the
    // dialog has handled it, so a check may follow at once.
    static void Send(CDialog& dialog, int id, WORD code)
    {
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(Item(dialog, id)));
    }
    // A radio button as a click leaves it: checked alone in its group, then the notification.
    static void Radio(CDialog& dialog, int first, int last, int id)
    {
        ::CheckRadioButton(dialog.m_hWnd, first, last, id);
        // CheckRadioButton only changes the marks and notifies nobody. Without this message the
        // dialog would not react to the new variant.
        Send(dialog, id, BN_CLICKED);
    }
    // Plays a whole edit: the new text, the change, then the leaving of the field. The last is
    // needed as well, because some rules, such as the copying between the two monthly intervals,
    // take effect on leaving.
    static void Type(CDialog& dialog, int id, const char16_t* text)
    {
        ::SetDlgItemTextW(dialog.m_hWnd, id, text);
        Send(dialog, id, EN_CHANGE);
        Send(dialog, id, EN_KILLFOCUS);
    }
    static bool Checked(CDialog& dialog, int id) { return ::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED; }
    static CString TextOf(CDialog& dialog, int id)
    {
        return CWnd::FromHandle(Item(dialog, id))->GetWindowText();
    }
    // Does not promise that the dialog closes. A refused pattern keeps it open, and the same step
    // can then look at the fields, correct them and send OK again.
    static void Ok(CDialog& dialog) { ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0); }
    // The texts of the message boxes in the order they were recorded.
    std::vector<CString> Texts() const
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& box : m_boxes.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    testsupport::TempHome m_home;
    ScopedUsEnglish m_english;
    struct COwner : CFrameWnd {
        // The owner is a member of the fixture and must not delete itself with its window.
        COwner() { m_bAutoDelete = FALSE; }
    } m_owner;
    CScriptedMessageBoxPresenter m_boxes;
    // Holds on to m_boxes, so it has to be declared after it. Members are destroyed in reverse
    // order, which takes the presenter out of use before the recorded boxes go away.
    CScopedMessageBoxPresenter m_scoped{m_boxes};
};

} // namespace

TEST_F(TaskRecurrenceDlg, WeeklyRegenerateFromAWednesdayKeepsOnlyThatDayAndOffersNoEndDate)
{
    CTaskObj task;
    DueOn(task, Date(2027, 4, 21)); // a Wednesday
    CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
    dialog.script.Check([&] {
        EXPECT_TRUE(Checked(dialog, kWeekly)) << "a new pattern of the option's kind";
        EXPECT_EQ(TextOf(dialog, kCount), CString(u"10"));
        EXPECT_FALSE(::IsWindowEnabled(Item(dialog, CEditTaskRecurrenceDlg::kRemove)));
        // An end date is chosen first, on purpose: the change to the regenerating variant must
        // then move the selection back to no end, not just disable the button.
        Radio(dialog, kNoEnd, kEndOn, kEndOn);
        Radio(dialog, kTaskWeeklyEvery, kTaskWeeklyRegenerate, kTaskWeeklyRegenerate);
        EXPECT_TRUE(Checked(dialog, kNoEnd)) << "a regenerating task has no end date";
        EXPECT_FALSE(::IsWindowEnabled(Item(dialog, kEndOn)));
        EXPECT_FALSE(::IsWindowEnabled(Item(dialog, kEndDate)));
        EXPECT_EQ(TextOf(dialog, kCount), CString(u"10"));
        Type(dialog, kRegenerateIntervals[1], u"3");
        Ok(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(task.IsRecurring());
    // No weekday was clicked. Wednesday comes from the due date, April 21, 2027, and no other
    // weekday bit may be set.
    EXPECT_EQ(task.GetRecurrenceFlags(), recur::kWeekly | recur::kAfterCompletion | recur::kWednesday);
    EXPECT_EQ(task.GetInterval(), 3);
    EXPECT_EQ(Text(task.GetStartDate()), "2027-04-21 00:00:00");
    EXPECT_TRUE(dialog.IsPatternChanged());
}

// The dates after the first depend on when the task gets completed, so no end date can be worked
// out from the count. The flags say that the pattern ends after 4 occurrences, while the end date
// just repeats the start.
TEST_F(TaskRecurrenceDlg, EndAfterACountOfARegeneratingPatternLeavesTheEndAtTheStart)
{
    CTaskObj task;
    DueOn(task, Date(2027, 4, 21));
    CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
    dialog.script.Check([&] {
        Radio(dialog, kDaily, kYearly, kDaily);
        Radio(dialog, kTaskDailyEvery, kTaskDailyRegenerate, kTaskDailyRegenerate);
        Radio(dialog, kNoEnd, kEndOn, kEndAfter);
        Type(dialog, kCount, u"4");
        Ok(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(task.GetRecurrenceFlags(),
              recur::kDaily | recur::kAfterCompletion | recur::kHasEnd | recur::kEndsAfterCount);
    EXPECT_EQ(task.GetOccurrenceCount(), 4);
    EXPECT_EQ(Text(task.GetEndDate()), "2027-04-21 00:00:00");
}

TEST_F(TaskRecurrenceDlg, ARegenerationIntervalTheSixteenBitsCannotHoldIsRefusedAndNeverCut)
{
    CTaskObj task;
    DueOn(task, Date(2027, 4, 21));
    CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
    bool stayedOpen = false;
    dialog.script.Check([&] {
        Radio(dialog, kDaily, kYearly, kMonthly);
        // Too large for 16 bits, whose highest value is 65535. Cut to fit, 70000 would silently
        // become 4464, so the dialog has to refuse it.
        Type(dialog, kRegenerateIntervals[2], u"70000");
        EXPECT_TRUE(Checked(dialog, kTaskMonthlyRegenerate)) << "typing selects its variant";
        Ok(dialog);
        // Noted before the second OK, which closes the dialog. The test checks it after DoModal
        // has returned.
        stayedOpen = ::IsWindow(dialog.m_hWnd) && ::IsWindowVisible(dialog.m_hWnd);
        EXPECT_EQ(::GetFocus(), Item(dialog, kRegenerateIntervals[2]));
        EXPECT_EQ(TextOf(dialog, kRegenerateIntervals[2]), CString(u"70000")) << "the field keeps what was typed";
        Type(dialog, kRegenerateIntervals[2], u"65535");
        Ok(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    // Exactly one message: the first OK was refused, the second accepted. The ASSERT also guards
    // the access to the first element.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], CString(u"The recurrence pattern is not valid."));
    EXPECT_EQ(task.GetRecurrenceFlags(), recur::kMonthly | recur::kAfterCompletion);
    EXPECT_EQ(task.GetInterval(), 65535);
}

TEST_F(TaskRecurrenceDlg, TheTwoMonthlyIntervalsAreCopiedOnLeavingEither)
{
    CTaskObj task;
    DueOn(task, Date(2027, 4, 21));
    CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
    dialog.script.Check([&] {
        Radio(dialog, kDaily, kYearly, kMonthly);
        // Leaving the first field copies 3 to the second. Then 5 goes the other way, so the field
        // left last decides the interval that is stored.
        Type(dialog, kMonthlyInterval, u"3");
        EXPECT_EQ(TextOf(dialog, kTaskMonthlyTheInterval), CString(u"3"));
        Type(dialog, kTaskMonthlyTheInterval, u"5");
        EXPECT_EQ(TextOf(dialog, kMonthlyInterval), CString(u"5"));
        EXPECT_TRUE(Checked(dialog, kTaskMonthlyTheButton)) << "typing into the second field selects its variant";
        Ok(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Compares only the kind and the form. The second form may carry further bits for its day,
    // which are not the subject here.
    EXPECT_EQ(task.GetRecurrenceFlags() & (recur::kKindMask | recur::kFormMask), recur::kMonthly | recur::kSecondForm);
    EXPECT_EQ(task.GetInterval(), 5);
}

TEST_F(TaskRecurrenceDlg, ATaskWithoutDueDateStartsANewPatternToday)
{
    // Set before the dialog exists, and in force until the end of the test, so the dialog sees
    // June 9, 2027 as today from its construction on.
    TaskClockOn clock(Date(2027, 6, 9));
    CTaskObj task;
    CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
    dialog.script.Check([&] {
        Radio(dialog, kDaily, kYearly, kDaily);
        Ok(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Text(task.GetStartDate()), "2027-06-09 00:00:00");
    EXPECT_TRUE(dialog.IsPatternChanged()) << "a task without due date";
}

TEST_F(TaskRecurrenceDlg, TheCountAloneLeavesThePatternUnchangedTheIntervalChangesIt)
{
    CTaskObj task;
    DueOn(task, Date(2027, 4, 21));
    // Ten occurrences, two days apart, from April 21: the last falls nine steps or 18 days later,
    // on May 9, which is the end date given here.
    task.SetRecurrence(recur::kDaily | recur::kIntervalForm | recur::kHasEnd | recur::kEndsAfterCount, 2, 2, 21, 10,
                       Date(2027, 4, 21), Date(2027, 5, 9));
    {
        // The three blocks share one task, and each dialog starts from what the one before it
        // stored: the second finds a count of 15, the third an interval of 3.
        CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
        dialog.script.Check([&] {
            EXPECT_TRUE(::IsWindowEnabled(Item(dialog, CEditTaskRecurrenceDlg::kRemove)));
            EXPECT_TRUE(Checked(dialog, kEndAfter));
            Type(dialog, kCount, u"15");
            Ok(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The count moves only the end of the series, so it does not count as a changed pattern,
        // even though the task was modified.
        EXPECT_FALSE(dialog.IsPatternChanged());
        EXPECT_EQ(task.GetOccurrenceCount(), 15);
    }
    {
        CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
        dialog.script.Check([&] {
            Type(dialog, kDailyInterval, u"3");
            Ok(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(dialog.IsPatternChanged());
        EXPECT_EQ(task.GetInterval(), 3);
    }
    {
        CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
        dialog.script.Check([&] { Send(dialog, CEditTaskRecurrenceDlg::kRemove, BN_CLICKED); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // Removing the recurrence is not reported as a changed pattern either. A caller has to ask
        // the task whether it still recurs.
        EXPECT_FALSE(dialog.IsPatternChanged());
        EXPECT_FALSE(task.IsRecurring());
    }
}

TEST_F(TaskRecurrenceDlg, February29EveryYearIsRefusedInACommonYear)
{
    CTaskObj task;
    // The start lies in 2027, which is no leap year, so February 29 does not exist in the year the
    // pattern begins.
    DueOn(task, Date(2027, 1, 10));
    CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
    dialog.script.Check([&] {
        Radio(dialog, kDaily, kYearly, kYearly);
        EXPECT_TRUE(Checked(dialog, kTaskYearlyEvery));
        ::SendMessageW(Item(dialog, kYearlyMonth), CB_SETCURSEL, 1, 0);
        // The month was set to index 1, February, as the list counts from 0. CB_SETCURSEL sends no
        // notification; the messages of this edit are the first the dialog gets.
        Type(dialog, kYearlyDay, u"29");
        Ok(dialog);
        EXPECT_EQ(::GetFocus(), Item(dialog, kYearlyDay));
        EXPECT_EQ(TextOf(dialog, kYearlyDay), CString(u"29"));
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    // The result is IDCANCEL because the refused OK left the dialog open and the cancel after it
    // closed it. The task must come out without a recurrence.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], CString(u"The recurrence pattern is not valid."));
    EXPECT_FALSE(task.IsRecurring());
}

TEST_F(TaskRecurrenceDlg, AnEndBeforeTheStartIsToldAndTheFieldsStay)
{
    CTaskObj task;
    DueOn(task, Date(2027, 4, 21));
    CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
    dialog.script.Check([&] {
        Radio(dialog, kDaily, kYearly, kDaily);
        // The date is put into the field before the end-date variant is chosen. April 1 is 20 days
        // before the start, so OK must refuse it.
        dialog.Pattern().SetRangeEndField(Date(2027, 4, 1));
        Radio(dialog, kNoEnd, kEndOn, kEndOn);
        Ok(dialog);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // An ASSERT, because back() on an empty vector is undefined. Only the last message is
    // compared.
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), CString(u"The end date cannot be less then the start date."));
}

TEST_F(TaskRecurrenceDlg, ReadOnlyOffersCancelOnly)
{
    CTaskObj task;
    DueOn(task, Date(2027, 4, 21));
    task.SetRecurrence(recur::kDaily | recur::kIntervalForm, 2, 1, 21, 0, Date(2027, 4, 21), Date(2027, 4, 21));
    CScriptedTaskRecurrenceDlg dialog(task, TRUE, &m_owner, TaskOptions());
    dialog.script.Check([&] {
        EXPECT_FALSE(::IsWindowEnabled(Item(dialog, IDOK)));
        EXPECT_FALSE(::IsWindowEnabled(Item(dialog, CEditTaskRecurrenceDlg::kRemove)));
        // With OK and Remove disabled, Cancel is the button that has to hold the focus when the
        // dialog opens.
        EXPECT_EQ(::GetFocus(), Item(dialog, IDCANCEL));
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Takes one picture for each pattern, theme and resolution. The pattern is set on the task
// beforehand, so the dialog opens with its fields filled and the script has nothing to type.
TEST_F(TaskRecurrenceDlg, PicturesOfEachKindAndOfARegeneratingPattern)
{
    struct Shot {
        const char* name;
        DWORD flags;
        int interval;
    } shots[] = {{"daily", recur::kDaily | recur::kIntervalForm, 2},
                 {"weekly", recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kThursday, 1},
                 {"monthly", recur::kMonthly | recur::kSecondForm | recur::kLast | recur::kFriday, 1},
                 {"yearly", recur::kYearly | recur::kIntervalForm, 1},
                 {"regenerate", recur::kWeekly | recur::kAfterCompletion | recur::kFriday, 2}};
    editorlook::CLookThemes themes;
    for (const editorlook::LookTheme& theme : editorlook::kLookThemes)
        for (int dpi : {96, 144}) {
            // Must come before the dialog is created, so that it is laid out and coloured for this
            // theme and resolution.
            themes.Use(theme, dpi);
            for (const Shot& shot : shots) {
                CTaskObj task;
                // April 30, 2027 is a Friday and the last one of its month, so the start fits the
                // monthly and the regenerating pattern.
                DueOn(task, Date(2027, 4, 30));
                task.SetRecurrence(shot.flags, 2, WORD(shot.interval), 30, 0, Date(2027, 4, 30), Date(2027, 4, 30));
                CScriptedTaskRecurrenceDlg dialog(task, FALSE, &m_owner, TaskOptions());
                const std::string path = testsupport::LookPath("editors/task-recurrence-" + std::string(shot.name) +
                                                               "-" + editorlook::CLookThemes::Suffix(theme, dpi));
                // Creates the folder of the pictures if needed; a folder that already exists is no
                // error.
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                dialog.script.Check([&] {
                    EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
                    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                });
                EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            }
        }
}
