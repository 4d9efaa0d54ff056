// The folder properties sheet on one core: the calendar page's sheet made, shown and closed over a
// database made by the program's creation code; and "&Update Now" of a subscribed calendar of 2,000
// events served on 127.0.0.1 (downloaded, the folder's events replaced in one transaction).
#include "bench/BenchAims.h"
#include "controls/CommonControls.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "exchange/CICalContext.h"
#include "framework/CFrameWnd.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CInternetCalendarFolderInfo.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/net/LocalHttpServer.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/navigation/CFolderPropertiesICalendarPage.h"
#include "ui/navigation/CFolderPropertiesSheet.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <memory>
#include <string>

// Each benchmark makes its own BenchSession, a connected temporary database with a frame to own
// the sheets, and gives up with an error if that is not ready. The first one times a sheet's whole
// life over the default calendar folder. The second first creates a subscription by pressing OK in
// one sheet, reads the folder tree again, opens a second sheet over the stored folder and times
// only OnUpdateNow there. Its aim is set on real time, since waiting for the local server uses no
// CPU time of its own.
QRVN_BENCH_AIM("BM_FolderPropertiesSheetOpen", "cpu_time < 30");
QRVN_BENCH_AIM("BM_InternetCalendarUpdateNow2000", "real_time < 2000");

namespace {

// A database of the program's, connected, its folder tree read.
struct BenchSession {
    // A failure is not thrown but left in ready, which each benchmark must check before it uses
    // items.
    BenchSession()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&init);
        SetScreenDpi(96, 96);
        path = dir.File("bench.fdb");
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        // Both calls return 0 on success, and the && keeps the tree from being read without a
        // connection.
        ready = items.GetDbManager().Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8",
                                             1, &last, FALSE) == 0 &&
                items.GetDbManager().LoadFolderTree(items.GetFolderTreeStorage()) == 0;
        manager.OnUpdateSystemColors();
        // The frame is a member held by value, so it must not delete itself when its window goes.
        // The flag is cleared before the window exists.
        frame.m_bAutoDelete = FALSE;
        frame.Create(nullptr, u"Folders", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    }
    testsupport::TempHome home;
    // Declared before items and so destroyed after it: the database file lies in this directory.
    testsupport::TempDir dir;
    std::string path;
    CItemObjMan items;
    CVLMFCVisualManagerFlat manager;
    CFrameWnd frame;
    bool ready = false;
};

// Builds the iCalendar text with CRLF line ends. Event 29 gets month 1 + 5, day 1 + 1 and hour 8 +
// 9, so it runs from 20300602T170000Z to 17:30. Taking days modulo 28 keeps every date valid in
// February too. Start times repeat after 420 events, so the UID is what tells events apart.
std::string CalendarOf(int events)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nX-WR-CALNAME:Rota\r\n";
    // An event with a four-digit number takes about 124 characters. A longer template must still
    // fit, because snprintf would cut it and lose the END:VEVENT line.
    char event[256];
    for (int i = 0; i < events; ++i) {
        std::snprintf(event, sizeof event,
                      "BEGIN:VEVENT\r\nUID:bench-%d@example.org\r\nDTSTART:2030%02d%02dT%02d0000Z\r\n"
                      "DTEND:2030%02d%02dT%02d3000Z\r\nSUMMARY:Shift %d\r\nEND:VEVENT\r\n",
                      i, 1 + i % 12, 1 + i % 28, 8 + i % 10, 1 + i % 12, 1 + i % 28, 8 + i % 10, i);
        text += event;
    }
    return text + "END:VCALENDAR\r\n";
}

void BM_FolderPropertiesSheetOpen(benchmark::State& state)
{
    BenchSession session;
    if (!session.ready) {
        state.SkipWithError("the database could not be made");
        return;
    }
    const CDbTreeFolderElem* calendar =
        session.items.GetFolderTreeStorage().GetDefaultFolder(foldertype::kEvents, false);
    for (auto _ : state) {
        CFolderPropertiesSheet sheet(*calendar, nullptr, nullptr, session.items, &session.frame);
        // The page's window is checked as well as the sheet's, so that a sheet without its page is
        // not measured as a fast one.
        if (!sheet.Create(CFolderPropertiesSheet::kTemplate, &session.frame) || !sheet.GetPage()->m_hWnd) {
            state.SkipWithError("the sheet could not be made");
            return;
        }
        sheet.ShowWindow(SW_SHOW);
        // Inside the timed loop, so closing counts towards the result.
        sheet.DestroyWindow();
    }
}
BENCHMARK(BM_FolderPropertiesSheetOpen)->Unit(benchmark::kMillisecond);

void BM_InternetCalendarUpdateNow2000(benchmark::State& state)
{
    BenchSession session;
    if (!session.ready) {
        state.SkipWithError("the database could not be made");
        return;
    }
    testsupport::ScopedTimeZone zone{"UTC"};
    ScopedCoreOptions options;
    auto zones = std::make_shared<CTimeZoneInfoStorage>();
    zones->Load();
    options.Change([&](CCoreOptions& o) { o.timeZones = zones; });
    CICalContext ical;
    CScriptedMessageBoxPresenter boxes;
    // Declared after boxes, so it is gone before the presenter it refers to.
    CScopedMessageBoxPresenter scoped(boxes);
    testsupport::LocalHttpServer server;
    const std::string text = CalendarOf(2000);
    server.Set("/rota.ics", {200, text});
    // The subscription made through the page from the same calendar.
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    CDbTreeFolderElem folder;
    folder.m_rootType = folderroot::kInternetCalendars;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kEvents;
    folder.m_flags = folderflag::kReadOnly;
    CInternetCalendarFolderInfo record;
    record.m_url = CString(server.Url("/rota.ics").c_str());
    int folderUid = 0;
    {
        CFolderPropertiesSheet sheet(folder, &record, calendar, session.items, &session.frame);
        sheet.Create(CFolderPropertiesSheet::kTemplate, &session.frame);
        // SendMessage returns only after the OK command is handled, so the new folder's uid can be
        // read on the next line.
        sheet.SendMessage(WM_COMMAND, IDOK, 0);
        folderUid = static_cast<CFolderPropertiesICalendarPage*>(sheet.GetPage())->GetSubscription().m_folderUid;
        // OK may already have destroyed the window; it is destroyed here only if it is still
        // there.
        if (::IsWindow(sheet.m_hWnd))
            sheet.DestroyWindow();
    }
    // The parsed component is freed here, after the block has ended the sheet that was given the
    // pointer.
    icalcomponent_free(calendar);
    // The tree is emptied and read again so that the folder used below comes from the database.
    // Pointers to the old elements must not be used after this.
    session.items.GetFolderTreeStorage().Clear();
    session.items.GetDbManager().LoadFolderTree(session.items.GetFolderTreeStorage());
    const CDbTreeFolderElem* stored = session.items.GetFolderTreeStorage().FindByUid(folderUid);
    if (!stored) {
        state.SkipWithError("the subscription could not be made");
        return;
    }
    CInternetCalendarFolderInfo subscription;
    // The uid is the only field set before the call; it tells GetICalFolder which subscription to
    // read.
    subscription.m_folderUid = folderUid;
    session.items.GetDbManager().GetICalFolder(subscription);
    CFolderPropertiesSheet sheet(*stored, &subscription, nullptr, session.items, &session.frame);
    sheet.Create(CFolderPropertiesSheet::kTemplate, &session.frame);
    auto* page = static_cast<CFolderPropertiesICalendarPage*>(sheet.GetPage());
    for (auto _ : state) {
        // Each round a changed file: a conditional request would otherwise answer "not modified".
        state.PauseTiming();
        server.Set("/rota.ics", {200, text + "\r\n"});
        state.ResumeTiming();
        page->OnUpdateNow();
    }
    sheet.DestroyWindow();
}
// UseRealTime makes the wall clock the measure, in line with the real_time aim.
BENCHMARK(BM_InternetCalendarUpdateNow2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
