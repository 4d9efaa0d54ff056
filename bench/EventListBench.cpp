// The calendar's event list (List mode) over a real database in a 1920 x 1080 window on the
// display-less backend: 5,000 single events over four years and 200 weekly series (half of them ended)
// read into the list with past events included (the report read, the rows, the sort and the layout).
// CPU time of one core.
#include "bench/BenchAims.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "platform/dates/TimeZones.h"
#include "dbman/SessionTestSupport.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/CItemObjMan.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/search/CEventViewWnd.h"
#include "ui/search/CListViewFactory.h"
#include "ui/tables/TableTestHost.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ICalendarViewMaker.h"
#include "ui/views/ISectionManagerMaker.h"

#include <benchmark/benchmark.h>

#include <memory>

// Times ReloadSection on a canvas that already shows the event list. The first call of TheBench
// builds one static fixture: it sets up options, fonts and colours, fills the database through
// SaveEvent, creates the windows and prepares the reload parameters. The timed loop then repeats
// the same reload, so neither the saving nor the creation of the windows is counted. After the
// loop the row count is read back from the view and reported beside the time.
QRVN_BENCH_AIM("BM_LoadEventList5000And200Series", "cpu_time < 400");

namespace {

constexpr int kEvents = 5000;
constexpr int kSeries = 200;
const char16_t* const kTitles[] = {u"Dentist", u"Team meeting", u"Συνάντηση", u"Lunch with Amélie", u"会議",
                                   u"Budget review", u"Yoga", u"Parents' evening"};

// One object serves both maker interfaces. Only the list views are really built; the month view
// and the section managers come back null, so a bench that needs those must supply them here.
class ListMaker : public ICalendarViewMaker, public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseViewCalendar> MakeMonthView() const override { return nullptr; }
    std::unique_ptr<CBaseViewCalendar> MakeEventListView() const override { return CListViewFactory::MakeEventListView(); }
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int) const override { return nullptr; }
    std::unique_ptr<CBaseViewWnd> MakeListView(int kind) const override { return CListViewFactory::MakeListView(kind); }
};

TIME_ZONE_INFORMATION Utc()
{
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Etc/UTC", u"UTC", u"UTC", zone);
    return zone;
}

// Fills an event but does not save it; the caller adds any recurrence first and then saves.
void MakeEvent(CEventObj& event, int index, int folder, const COleDateTime& start, int hours)
{
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(folder);
    CString title;
    // The modulus must equal the number of titles in kTitles. Index 5003 gives 5003 % 8 = 3,
    // "Lunch with Amélie 5003"; the index keeps titles distinct.
    title.Format(u"%s %d", kTitles[index % 8], index);
    event.SetName(title);
    const TIME_ZONE_INFORMATION zone = Utc();
    event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, hours, 0, 0), &zone, &zone, u"", u"", u"", u"");
}

// Member order matters: canvas holds pointers to session.item and maker and has its window inside
// host, so it is declared after them and destroyed before them. Likewise env precedes the session
// built on it.
struct Bench {
    Bench()
    {
        SetGlobalOptionsData(&options);
        RegisterUiImageResources();
        InitDateTimeFormats();
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        resources = std::make_unique<PV_DATA>();
        LoadUiResources();
        LoadSettingsColors();
        WriteProfileInt(u"Events", u"IPI", 1);
        const int folder = session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent);
        const COleDateTime today = GetCurrentDate();
        // Saved as the program saves them (the series' rows and the folder's counts with them).
        for (int i = 0; i < kEvents; ++i) {
            CEventObj event;
            // i % 1461 - 730 runs from -730 to 730 days, and the hour offset from 8 to 17. Event 0
            // lies 730 days back at offset 8; event 1461 falls on the same day at offset 9. Each
            // day gets three or four events.
            MakeEvent(event, i, folder, today + COleDateTimeSpan(double(i % 1461 - 730), 8 + i % 10, 0, 0), 1);
            session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0);
        }
        for (int i = 0; i < kSeries; ++i) {
            CEventObj event;
            const COleDateTime start = today - COleDateTimeSpan(double(200 + i), 0, 0, 0) + COleDateTimeSpan(0, 9, 0, 0);
            // Numbering goes on after the single events, 5000 to 5199, so no title repeats.
            MakeEvent(event, kEvents + i, folder, start, 1);
            // Weekly: every seventh day; every other series ended ten days ago.
            const COleDateTime end = i % 2 ? today - COleDateTimeSpan(10.0) : COleDateTime();
            // The end flag and the end date go together: odd i pass both, even i pass neither.
            // Starts lie 200 to 399 days back, so an end ten days ago is always after the start.
            event.SetRecurrence(recur::kDaily | recur::kIntervalForm | (i % 2 ? recur::kHasEnd : 0), 1, 7, 0, 0, start, end);
            session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0);
        }
        host = std::make_unique<tabletest::CTableHost>(0, 0, 1920, 1080);
        canvas = std::make_unique<CCanvasWnd>(&session.item, &maker);
        canvas->SetSectionManagerMaker(&maker);
        canvas->Create(host->Wnd(), ICanvasWnd::kControlId);
        ::MoveWindow(canvas->m_hWnd, 0, 0, 1920, 1080, TRUE);
        canvas->ActivateSectionManager(section::kCalendar, nullptr);
        canvas->ShowEventListView();
        reload.m_section = section::kCalendar;
        reload.m_folderSource = reloadfolders::kExactly;
        // The reload is limited to the one folder that every event above was saved into.
        reload.m_folders.Add(CFolderInfo(*session.item.GetFolderTreeStorage().FindByUid(folder)));
    }
    // Runs before the members are destroyed, while the session and the host window still exist.
    ~Bench() { canvas->OnConnectionChanged(FALSE, 9); }
    // Null when the active view's window is not an event list.
    CEventViewWnd* View() { return dynamic_cast<CEventViewWnd*>(canvas->GetActiveView()->GetViewWnd()); }

    CGlobalOptionsData options;
    sessiontest::SessionEnvironment env;
    itemmantest::ItemManSession session{env};
    std::unique_ptr<PV_DATA> resources;
    ListMaker maker;
    std::unique_ptr<tabletest::CTableHost> host;
    std::unique_ptr<CCanvasWnd> canvas;
    CReloadItemsParamsNEW reload;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

void BM_LoadEventList5000And200Series(benchmark::State& state)
{
    // The fixture is built here on the first call, before the loop starts the clock.
    Bench& b = TheBench();
    for (auto _ : state)
        b.canvas->ReloadSection(b.reload, nullptr);
    CEventViewWnd* view = b.View();
    // -1 marks a run whose active view was not the event list, so its time says nothing about the
    // list.
    state.counters["rows"] = view ? double(view->GetItemCount()) : -1.0;
}
BENCHMARK(BM_LoadEventList5000And200Series)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
