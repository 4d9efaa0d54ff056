// The event editor's session over a real database: the item manager on the program's template
// database, the editor host, the zone list and the clock, events stored and read back, editors opened
// on them, and the hand that answers a question the editor asks while its modal loop waits.
#pragma once

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeTexts.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CoreOptions.h"
#include "framework/CFrameWnd.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CParticipantContainer.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "support/ScopedCoreOptions.h"
#include "support/framework/DialogAnswerer.h"
#include "support/draw/DrawTestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/common/UiImageResources.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace eventeditortest {

using namespace itemmantest;
using namespace sessiontest;

// Dates fall in the fixed year 2030 with zero seconds: On(3, 4, 14) is Monday 4 March 2030, 14:00,
// six hours after the time the session's clock is set to.
inline COleDateTime On(int month, int day, int hour, int minute = 0) { return COleDateTime(2030, month, day, hour, minute, 0); }

// Stands between the editor and the program: reads go to the real item manager, while notices,
// print jobs and opened items are recorded in public fields for a test to compare.
class TestEditorHost : public IEditorHost {
public:
    explicit TestEditorHost(CItemObjMan& manager) : m_manager(manager) {}
    CItemObjMan* GetItemManager() override { return &m_manager; }
    // Counts items, not calls: one notice carrying three items raises the number by three.
    void UpdateObjects(CUpdateObjectsParams& notice) override { notices += notice.m_items.GetSize(); }
    HWND GetMainFrameWindow() override { return nullptr; }
    // The print entry keeps what it was handed: the editor window and a copy of each item.
    HRESULT DoPrint(HWND editor, const CArray<tagVItemInfoPrint>& items) override
    {
        PrintJob job{editor, {}};
        // The copies belong to the job, so a test can still read them after the editor and its
        // items are gone.
        for (int i = 0; i < items.GetSize(); ++i)
            job.items.emplace_back(items[i].kind, std::shared_ptr<CBaseObj>(items[i].item->Clone()));
        printed.push_back(std::move(job));
        // The editor is told that printing succeeded, though nothing goes to a printer.
        return S_OK;
    }
    struct PrintJob {
        HWND editor;
        std::vector<std::pair<int, std::shared_ptr<CBaseObj>>> items;
    };
    // The open-item path keeps the kind and id of what it was handed.
    void OpenItem(CBaseObj* item, const COleDateTime&, BOOL, BOOL) override
    {
        opened.emplace_back(item->GetKind(), item->GetUid());
        // The host takes ownership of the item here, so kind and id have to be read first and the
        // caller must not touch the pointer afterwards.
        delete item;
    }
    int notices = 0;
    std::vector<PrintJob> printed;
    std::vector<std::pair<int, int>> opened;

private:
    CItemObjMan& m_manager;
};

// A left click (two for a double click) at the middle of a dialog's control, through the pointer's
// routing as the desktop feeds it. Each call's clicks come a second after the last call's, so two calls
// on one place are two clicks, not a double click.
inline void ClickDialogControl(HWND dialog, int id, int clicks = 1)
{
    // One clock for every caller of this inline function, carried on from test to test, so event
    // times never step back between calls.
    static DWORD s_time = 1000;
    s_time += 1000;
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    PointerEvent event;
    event.screen = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    event.time = s_time;
    RouteInputEvent(event);
    for (int i = 0; i < clicks; ++i) {
        event.kind = PointerEvent::Press;
        // Presses within one call lie 70 ms apart, close enough to pair as a double click. A first
        // call with two clicks presses at 2050 and 2120 and releases at 2070 and 2140; the next
        // call then starts at 3140.
        event.time += 50;
        RouteInputEvent(event);
        event.kind = PointerEvent::Release;
        event.time += 20;
        RouteInputEvent(event);
    }
    s_time = event.time;
}

// Store writes an event to the database, Load reads it back as a new object, and Open hands a copy
// of that to a new editor and notes its window. The constructor replaces program-wide settings,
// and the destructor puts the host and folder source back while the members they point to still
// exist.
struct EventEditorSession : ::testing::Test {
    EventEditorSession()
    {
        InitDateTimeFormats();
        // The program's own art (the Event button's picture), as the program registers it at start.
        RegisterUiImageResources();
        m_zoneList->Load();
        // The options share ownership of the list, which is loaded first so that nobody sees it
        // empty through them.
        m_options.Change([&](CCoreOptions& options) { options.timeZones = m_zoneList; });
        SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
        m_previousHost = SetEditorHost(&m_host);
        m_previousSource = SetFolderTreeSource(&manager.GetFolderTreeStorage(), nullptr);
    }
    ~EventEditorSession() override
    {
        // Editors still open go first, while their host and item manager are alive. A test may
        // have destroyed its editor already, hence the check of each handle.
        for (HWND window : m_windows)
            if (::IsWindow(window))
                ::DestroyWindow(window);
        // Undone in the reverse order of the constructor.
        SetFolderTreeSource(m_previousSource.tree, m_previousSource.stamp);
        SetEditorHost(m_previousHost);
        SetDisplayMonitors({});
    }

    // Builds the event in memory; it has no database record until Store. The owner and user match
    // the name Load asks with.
    CEventObj MakeEvent(const COleDateTime& start, const COleDateTime& end)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(u"Meeting");
        event.SetShowTimeAs(3);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        // Both ends are in UTC, like the session's own zone, so the hours given are the hours
        // shown. The leading FALSE means not an all-day event.
        EXPECT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        return event;
    }
    int Store(CEventObj& event)
    {
        // The empty date with FALSE saves the event as a whole; StoreMondayReviews passes an
        // instance's date with TRUE to save one occurrence.
        EXPECT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
        return event.GetUid();
    }
    // A weekly series "Review" on Mondays at 14:00 from 4 March, stored with changed occurrences: each
    // (day of March, hour) moved from 14:00 to that hour, each instance date deleted.
    int StoreMondayReviews(std::initializer_list<std::pair<int, int>> moved, std::initializer_list<COleDateTime> deleted)
    {
        CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
        weekly.SetName(u"Review");
        weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                             COleDateTime());
        const int uid = Store(weekly);
        std::unique_ptr<CEventObj> stored = Load(uid);
        for (const auto& [day, hour] : moved) {
            // The occurrence is found by its original 14:00 start, not by the new hour: for the
            // pair {11, 16} the instance of 11 March 14:00 is looked up and then moved to 16:00.
            CEventInstance* exception = stored->GetException(On(3, day, 14), TRUE);
            EventTimes times = stored->GetTimes();
            times.start = On(3, day, hour);
            EXPECT_TRUE(exception && exception->SetTimes(times));
            EXPECT_EQ(manager.SaveEvent(*stored, On(3, day, 14), TRUE, 0x41, 0), 0) << env.Log();
            // Read again after each save, so the next change builds on what the database now
            // holds. The exception pointer came from the replaced object and must not be used past
            // this point.
            stored = Load(uid);
        }
        for (const COleDateTime& date : deleted) {
            EXPECT_EQ(stored->DeleteOccurrence(date), 1);
            EXPECT_EQ(manager.SaveEvent(*stored, date, TRUE, 3, 0), 0) << env.Log();
            stored = Load(uid);
        }
        return uid;
    }
    std::unique_ptr<CEventObj> Load(int uid)
    {
        CNewObjContainer holder(itemkind::kEvent);
        // The holder's object doubles as the query: id and user must be set before the load
        // parameters are passed on.
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        if (manager.GetItemForEdit(holder, load) != 0)
            return nullptr;
        // Detach passes ownership from the holder to the caller. The cast holds because the holder
        // was made for an event.
        return std::unique_ptr<CEventObj>(static_cast<CEventObj*>(holder.Detach()));
    }
    CEventEditWnd* Open(int uid, BOOL occurrence = FALSE, const COleDateTime& date = COleDateTime())
    {
        std::unique_ptr<CEventObj> stored = Load(uid);
        EXPECT_TRUE(stored);
        // EXPECT_TRUE records the failure but carries on, and ASSERT_TRUE cannot be used in a
        // function returning a value, so the null case needs its own way out.
        if (!stored)
            return nullptr;
        CNewObjContainer holder(itemkind::kEvent);
        holder.GetEvent()->Copy(*stored);
        CEditItemRequest request;
        // The request merely points at this local holder, which ends with the function, so the
        // editor cannot rely on it after creation.
        request.holder = &holder;
        request.isOccurrence = occurrence;
        request.occurrenceDate = date;
        auto* editor = new CEventEditWnd;
        EXPECT_TRUE(editor->CreateForItem(request)) << env.Log();
        editor->RestoreWindowState();
        m_windows.push_back(editor->GetSafeHwnd());
        return editor;
    }
    static CString Title(CWnd& window)
    {
        CString text;
        window.GetWindowText(text);
        return text;
    }
    static void SetTimes(CEventEditWnd& editor, const COleDateTime& start, const COleDateTime& end)
    {
        CEventTimeFields& fields = editor.GetEventPage().GetTimeFields();
        fields.StartDate().SetTime(COleDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0));
        // A time field gets its hour on 30 December 1899, day zero of OLE dates, leaving just the
        // fraction of a day: 18:00 is 0.75. The date fields get midnight, the other half of the
        // value.
        fields.StartTime().SetTime(COleDateTime(1899, 12, 30, start.GetHour(), start.GetMinute(), 0));
        fields.EndDate().SetTime(COleDateTime(end.GetYear(), end.GetMonth(), end.GetDay(), 0, 0, 0));
        fields.EndTime().SetTime(COleDateTime(1899, 12, 30, end.GetHour(), end.GetMinute(), 0));
        editor.GetEventPage().SetModified();
    }
    static void SetSubject(CEventEditWnd& editor, const char16_t* subject)
    {
        editor.GetEventPage().Subject().SetPlainText(subject);
        editor.GetEventPage().SetModified();
    }

    // Zone and clock come first among the members, so the database session below is built, and
    // later torn down, while both are in force.
    eventtest::ScopedZone zone{"Etc/UTC"};
    eventtest::ScopedClock clock{2030, 3, 4, 8, 0};
    std::shared_ptr<CTimeZoneInfoStorage> m_zoneList = std::make_shared<CTimeZoneInfoStorage>();
    ScopedCoreOptions m_options;
    SessionEnvironment env;
    ItemManSession session{env};
    // A reference into the session, so it must stay declared after it and before the host that
    // takes it.
    CItemObjMan& manager = session.item;
    TestEditorHost m_host{manager};
    IEditorHost* m_previousHost = nullptr;
    FolderTreeSource m_previousSource;
    CScriptedMessageBoxPresenter m_boxes;
    // Declared after the presenter it refers to, and therefore destroyed before it.
    CScopedMessageBoxPresenter m_scoped{m_boxes};
    std::vector<HWND> m_windows;
};

} // namespace eventeditortest
