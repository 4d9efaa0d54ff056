// The view base without a database: the change road on a month of a weekly series (a changed series,
// a deleted occurrence, the reminder state alone, completed tasks), Go to Date through its prompt and
// Customize View through its sheet.
#include "ui/tables/TableTestHost.h"

#include "core/log/CGlobalOptionsData.h"
#include "items/CEventObjInstance.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/views/CSectionManagers.h"
#include "ui/views/ICustomizeViewSheet.h"
#include "ui/views/IGoToDatePrompt.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

namespace {

constexpr int kFolder = 7;
constexpr int kSeries = 77;

// A month view whose table shows folder 7, or the same as a print window.
class MonthView : public CStandInCalendarView {
public:
    explicit MonthView(bool print) : CStandInCalendarView(tabletype::kMonth), m_print(print)
    {
        // 42 days make six whole weeks, which is why a weekly series gives six drawn items in the
        // tests below.
        SetKind(4, 73);
        SetDayCount(42);
    }
    BOOL IsPrintView() override { return m_print ? TRUE : FALSE; }

private:
    bool m_print;
};

// Returns a fresh copy on each call, always with the same uid. A second copy announced to a view
// therefore counts as a change of the first, not as another series. 3 January 2024 is a Wednesday,
// so the start agrees with the weekday of the rule.
CEventObj WeeklySeries()
{
    const TIME_ZONE_INFORMATION utc = eventtest::UtcZone();
    CEventObj weekly;
    weekly.SetUid(kSeries);
    weekly.SetFolderUid(kFolder);
    eventtest::SetTimed(weekly, COleDateTime(2024, 1, 3, 9, 0, 0), COleDateTime(2024, 1, 3, 10, 0, 0), utc);
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kWednesday, 1, 1, 0, 0,
                         COleDateTime(2024, 1, 3, 9, 0, 0), COleDateTime());
    return weekly;
}

// Opens a view over a folder and feeds it changes by hand. No load takes place, so what the table
// draws comes from the items passed to Announce.
class ViewBase : public ::testing::Test {
protected:
    void Open(MonthView& view)
    {
        ASSERT_TRUE(view.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, 500},
                                  m_host.Wnd(), 716));
        // 26 February 2024 is a Monday, and 42 days from it reach 7 April. The Wednesdays inside
        // are 28 February, 6, 13, 20 and 27 March and 3 April.
        view.ShowDate(showdatereason::kChosenDate, COleDateTime(2024, 2, 26, 0, 0, 0), COleDateTime(2024, 2, 26, 0, 0, 0));
        CFolderInfo folder;
        folder.m_uid = kFolder;
        folder.m_folderType = foldertype::kEvents;
        // No load fills the table's folder list, so the folder of the series is entered here.
        view.Table().m_folders.Add(folder);
    }
    // Callers pass a new object and do not use or delete it after the call; it goes into the item
    // list of the change.
    static void Announce(CBaseViewWnd& view, int operation, CBaseObj* item)
    {
        CUpdateObjectsParams changes(operation, 0, 0);
        changes.m_items.Add(item);
        view.OnItemsChanged(changes);
    }

    testsupport::TempHome m_home;
    CScriptedMessageBoxPresenter m_boxes;
    // Declared after m_boxes, so the presenter is uninstalled before the object it points to is
    // destroyed.
    CScopedMessageBoxPresenter m_scoped{m_boxes};
    tabletest::CTableHost m_host{0, 0, 800, 600};
};

} // namespace

TEST_F(ViewBase, ADeletedOccurrenceTakesItsOwnDrawnItemAndInPrintTheSeries)
{
    for (const bool print : {false, true}) {
        MonthView view(print);
        Open(view);
        Announce(view, updateop::kSaved, new CEventObj(WeeklySeries()));
        ASSERT_EQ(view.Table().GetVisualItemCount(), 6) << "six Wednesdays";
        Announce(view, updateop::kSaved, new CEventObj(WeeklySeries()));
        EXPECT_EQ(view.Table().GetVisualItemCount(), 6) << "a changed series replaces its drawn items";

        auto* occurrence = new CEventObjInstance;
        // 13 March is one of the six Wednesdays. The operation announced is an ordinary save, so
        // the deleted state on the occurrence is what removes it.
        occurrence->InitFromSeries(WeeklySeries(), COleDateTime(2024, 3, 13, 9, 0, 0));
        occurrence->SetStateFlags(itemstate::kDeleted);
        Announce(view, updateop::kSaved, occurrence);
        // The normal view loses that one day, 6 - 1 = 5, while the print view drops all six items
        // of the series.
        EXPECT_EQ(view.Table().GetVisualItemCount(), print ? 0 : 5) << print;
        view.DestroyWindow();
    }
}

TEST_F(ViewBase, TheReminderStateChangesFlagsOnlyAndCompletedTasksFollowTheOption)
{
    MonthView view(false);
    Open(view);
    Announce(view, updateop::kSaved, new CEventObj(WeeklySeries()));
    ASSERT_EQ(view.Table().GetVisualItemCount(), 6);
    // Kept to compare addresses later: a rebuilt row could carry the same flags, but it would be
    // another object.
    const CBaseVisualItem* first = view.Table().GetVisualItem(0);

    auto* snoozed = new CEventObj(WeeklySeries());
    snoozed->SetReminderFlags(reminderflag::kOn | reminderflag::kSnoozed);
    Announce(view, updateop::kReminderState, snoozed);
    ASSERT_EQ(view.Table().GetVisualItemCount(), 6);
    EXPECT_EQ(view.Table().GetVisualItem(0), first) << "the same drawn items, not new ones";
    EXPECT_TRUE(first->HasFlags(rowflag::kReminderSnoozed));

    auto* later = new CEventObj(WeeklySeries());
    // This copy is on but not snoozed. If it were applied, the snoozed flag on the drawn item
    // would go, so the flag's survival shows that the copy was passed over.
    later->SetReminderFlags(reminderflag::kOn);
    later->SetLoadFlags(itemload::kChangedSinceKnown);
    Announce(view, updateop::kReminderState, later);
    EXPECT_TRUE(first->HasFlags(rowflag::kReminderSnoozed)) << "a copy newer than the row changes nothing";

    CTaskObj done;
    done.SetFolderUid(kFolder);
    done.MarkCompleted(COleDateTime(2024, 3, 1, 0, 0, 0));
    CGlobalOptionsData options;
    // The options are a global pointer, here aimed at a local object. The former pointer is put
    // back before that object goes out of scope.
    CGlobalOptionsData* kept = GetGlobalOptionsData();
    SetGlobalOptionsData(&options);
    options.m_stc = 0;
    EXPECT_FALSE(view.AcceptsItem(done)) << "\"STC\" off: completed tasks leave calendar views";
    // The same task and view give the other answer at once, so the option is read on each call and
    // not kept by the view.
    options.m_stc = 1;
    EXPECT_TRUE(view.AcceptsItem(done));
    SetGlobalOptionsData(kept);
    view.DestroyWindow();
}

namespace {

// Answers Go to Date without a dialog. An empty answer stands for Cancel; the date the view
// proposed is kept in offered.
struct ScriptedDate : IGoToDatePrompt {
    std::optional<COleDateTime> answer;
    COleDateTime offered;
    bool AskDate(HWND, COleDateTime& date) override
    {
        offered = date;
        if (!answer)
            return false;
        date = *answer;
        return true;
    }
};

// Counts its runs, keeps the section it was given, and reports acceptance without asking for a
// reload.
struct RecordingSheet : ICustomizeViewSheet {
    int runs = 0;
    int section = 0;
    bool Run(CBaseViewWnd&, int sectionId, CBaseTable&, bool& reload) override
    {
        ++runs;
        section = sectionId;
        reload = false;
        return true;
    }
};

} // namespace

TEST_F(ViewBase, GoToDateAsksItsPromptAndCustomizeViewItsSheet)
{
    MonthView view(false);
    Open(view);
    EXPECT_FALSE(view.GoToDate()) << "no prompt installed";
    ScriptedDate prompt;
    IGoToDatePrompt* previous = SetGoToDatePrompt(&prompt);
    const COleDateTime before = view.Table().GetFirstShownDate();
    EXPECT_FALSE(view.GoToDate());
    EXPECT_EQ(prompt.offered, view.GetFirstVisibleDate());
    EXPECT_EQ(view.Table().GetFirstShownDate(), before) << "cancelled: unchanged";
    // The second try goes through the menu command instead of a direct call, which covers the
    // command's routing too. 14 July 2031 is a Monday, so a grid with weeks from Monday starts on
    // exactly that day.
    prompt.answer = COleDateTime(2031, 7, 14, 0, 0, 0);
    ::SendMessageW(view.m_hWnd, WM_COMMAND, cmd::kGoToDate, 0);
    EXPECT_EQ(view.Table().GetFirstShownDate(), COleDateTime(2031, 7, 14, 0, 0, 0));
    SetGoToDatePrompt(previous);
    view.DestroyWindow();

    CStandInListView list(13, 67, tabletype::kTasks);
    ASSERT_TRUE(list.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400},
                              m_host.Wnd(), 718));
    EXPECT_FALSE(list.CustomizeView()) << "no sheet installed";
    RecordingSheet sheet;
    // Setting a sheet returns the one before it, put back below because the recording sheet lives
    // on this stack.
    ICustomizeViewSheet* before2 = SetCustomizeViewSheet(&sheet);
    EXPECT_TRUE(list.CustomizeView());
    EXPECT_EQ(sheet.runs, 1);
    EXPECT_EQ(sheet.section, 67) << "the view's profile section";
    SetCustomizeViewSheet(before2);
    list.DestroyWindow();
}
