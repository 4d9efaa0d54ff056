// The new items of the tray's and the hot keys' creation commands, made on the started program's own
// database: the half-hour rounding of a new event's start, its folder's defaults and the options that
// shape it, the date a note and a task take, and what a read-only or closed session gets.
#include "app/NewItems.h"
#include "app/StartedProgram.h"
#include "core/paths/Profile.h"
#include "items/CEventObj.h"
#include "items/CFolderInfo.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/extensions/MainCommands.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(NewItems, ANewEventStartsAtTheNextHalfHour)
{
    const struct {
        int hour, minute, second;
        int startHour, startMinute;
    } cases[] = {
        {14, 5, 0, 14, 30}, {9, 10, 0, 9, 30}, {9, 40, 0, 10, 0}, {9, 0, 0, 9, 0},
        {9, 30, 0, 9, 30},  {9, 0, 42, 9, 0},  {23, 45, 0, 24, 0},
    };
    for (const auto& c : cases) {
        const COleDateTime day(2031, 5, 6, 0, 0, 0);
        const COleDateTime at = day + COleDateTimeSpan(0, c.hour, c.minute, c.second);
        EXPECT_EQ(RoundUpToHalfHour(at), day + COleDateTimeSpan(0, c.startHour, c.startMinute, 0))
            << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST(NewItems, TheNewItemsOfTheSessionTakeTheirFoldersDefaultsAndTheOptions)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    WriteProfileInt(u"Common", u"MSS", 0);
    dbtest::PlaceCreatedDefaultDatabase();
    StartedApp run;
    ASSERT_TRUE(run.started);
    CItemObjMan& items = run.app.GetItemManager();
    CGlobalOptionsData& options = run.app.GetOptions();
    ASSERT_TRUE(items.IsConnected());
    const CString user = items.GetDbManager().GetSessionUserName();
    const COleDateTime fiveAfterTwo(2031, 5, 6, 14, 5, 0);
    const auto minutes = [](const CEventObj& event) {
        return int(std::lround((event.GetEndTime() - event.GetStart()).GetTotalMinutes()));
    };
    // The default calendar without defaults of its own.
    const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kEvents);
    CDbTreeFolderElem* folder = items.GetFolderTreeStorage().FindByUid(calendar);
    ASSERT_TRUE(folder);
    folder->m_defaultDuration = COleDateTimeSpan(0, 0, 0, 0);
    folder->m_reminderSpans.RemoveAll();

    // An event: the default calendar, the session's user, 14:05 gives 14:30, "DD" long, busy.
    options.m_defaultEventMinutes = 45;
    CNewObjContainer holder;
    ASSERT_TRUE(MakeNewItem(items, options, itemkind::kEvent, 0, &fiveAfterTwo, holder));
    const CEventObj* event = holder.GetEvent();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetFolderUid(), calendar);
    EXPECT_EQ(event->GetUserOwner(), user);
    EXPECT_EQ(event->GetStart(), COleDateTime(2031, 5, 6, 14, 30, 0));
    EXPECT_FALSE(event->IsAllDay());
    EXPECT_EQ(minutes(*event), 45);
    EXPECT_EQ(event->GetShowTimeAs(), 3);
    EXPECT_FALSE(event->IsReminderOn());

    // The folder's own defaults win over "DD": its duration and reminders, or a whole day; with "NSF"
    // 2 a new event shows as free.
    folder->m_defaultDuration = COleDateTimeSpan(0, 2, 0, 0);
    folder->m_reminderSpans.Add(COleDateTimeSpan(0, 0, 10, 0));
    options.m_newEventAvailability = 2;
    ASSERT_TRUE(MakeNewItem(items, options, itemkind::kEvent, 0, &fiveAfterTwo, holder));
    event = holder.GetEvent();
    EXPECT_EQ(minutes(*event), 120);
    EXPECT_TRUE(event->IsReminderOn());
    EXPECT_EQ(event->GetShowTimeAs(), 1);
    folder->m_settings.allDay = 1;
    ASSERT_TRUE(MakeNewItem(items, options, itemkind::kEvent, 0, &fiveAfterTwo, holder));
    event = holder.GetEvent();
    EXPECT_TRUE(event->IsAllDay());
    EXPECT_EQ(event->GetStart(), COleDateTime(2031, 5, 6, 0, 0, 0));
    EXPECT_EQ(minutes(*event), 24 * 60);

    // A note takes the date, a task as due and start date; without a date both stay undated.
    ASSERT_TRUE(MakeNewItem(items, options, itemkind::kNote, 0, &fiveAfterTwo, holder));
    ASSERT_TRUE(holder.GetNote());
    EXPECT_EQ(holder.GetNote()->GetNoteDate(), fiveAfterTwo);
    EXPECT_EQ(holder.GetNote()->GetFolderUid(), items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes));
    ASSERT_TRUE(MakeNewItem(items, options, itemkind::kTask, 0, &fiveAfterTwo, holder));
    ASSERT_TRUE(holder.GetTask());
    EXPECT_EQ(holder.GetTask()->GetDueDate(), COleDateTime(2031, 5, 6, 0, 0, 0));
    ASSERT_TRUE(MakeNewItem(items, options, itemkind::kTask, 0, nullptr, holder));
    EXPECT_NE(holder.GetTask()->GetDueDate().GetStatus(), COleDateTime::valid);
    ASSERT_TRUE(MakeNewItem(items, options, itemkind::kContact, 0, nullptr, holder));
    EXPECT_EQ(holder.GetObj()->GetFolderUid(), items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kContacts));

    // The tray's command makes one too, whether or not the main window is open, and opens its editor.
    ::SendMessageW(run.app.GetAppFrame()->GetSafeHwnd(), WM_COMMAND, cmd::kNewEvent, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(CBaseEditWnd::GetOpenEditors().size(), 1u);

    // A closed session makes nothing.
    items.Disconnect();
    CNewObjContainer none;
    EXPECT_FALSE(MakeNewItem(items, options, itemkind::kEvent, 0, nullptr, none));
    EXPECT_EQ(none.GetObj(), nullptr);
}
