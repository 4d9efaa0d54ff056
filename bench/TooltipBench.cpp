// The pop-ups over the tables on one core: the item tooltip of an event with 20 lines of notes and five
// reminders, measured and painted with its shadow, and the notification area's reminder pop-up with 50
// entries, measured and painted.
#include "bench/BenchAims.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/extensions/CPPToolTip.h"
#include "ui/extensions/CToolTipCtrl2.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Measures and paints two pop-ups into memory surfaces at 96 DPI. Each benchmark first moves the
// home directory to a temporary one, then fills its pop-up once outside the loop, so that an
// iteration holds only sizing and drawing. The tooltip is given its content as a record on each
// showing, while the reminder pop-up keeps its entries and asks its host for the row colours.
QRVN_BENCH_AIM("BM_ItemTooltipMeasureAndPaint", "cpu_time < 8");
QRVN_BENCH_AIM("BM_ReminderPopupMeasureAndPaint", "cpu_time < 5");

namespace {

// Declared as the first local of a benchmark, so that it is destroyed last, after the pop-up and
// whatever else may use the profile.
struct BenchHome {
    BenchHome()
    {
        // mkdtemp replaces the six X in place, which is why it gets the string's own writable
        // buffer.
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-tooltip-bench-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        // Set along with HOME because a value already in the environment would win over the
        // .config directory under HOME.
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        InitDateTimeFormats();
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

void BM_ItemTooltipMeasureAndPaint(benchmark::State& state)
{
    BenchHome home;
    CVLMFCVisualManagerFlat manager;
    CCalendarVisualItem event;
    event.m_kind = itemkind::kEvent;
    event.m_uid = 1;
    event.m_caption = u"Board meeting: budget for the new warehouse";
    event.m_flags = rowflag::kReminder;
    event.m_begin = COleDateTime(2026, 3, 5, 9, 30, 0);
    event.m_end = COleDateTime(2026, 3, 5, 11, 0, 0);
    event.m_location = u"Room 4.12, north wing";
    // Minutes before the start; 1440 is a whole day.
    for (int minutes : {5, 15, 30, 60, 1440})
        event.m_reminderSpans.Add(COleDateTimeSpan(0, 0, minutes, 0));
    CString notes;
    for (int i = 0; i < 20; ++i)
        notes += u"Line of the meeting's notes with a few words more\r\n";
    event.SetNotesText(notes);
    WriteProfileInt(u"Common", u"NLN", 20);
    CPPToolTip tip;
    tip.Create(nullptr);
    ItemTooltipRecord record;
    record.TakeVisualItem(event);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 1000);
    HDC dc = CreateDcForSurface(surface, 96, 96);
    for (auto _ : state) {
        tip.ShowRecord(record, POINT{200, 500}); // measures, places and shapes the window
        CRect window;
        // Must follow ShowRecord, which gives the window its size. The rectangle is in screen
        // coordinates, so only its width and height are used and the painting starts at the
        // surface's corner.
        tip.GetWindowRect(&window);
        tip.Compose(dc, CRect(0, 0, window.Width(), window.Height()));
    }
    // The DC draws on the surface, so it is deleted first.
    DeleteDC(dc);
    cairo_surface_destroy(surface);
    tip.DestroyWindow();
}
BENCHMARK(BM_ItemTooltipMeasureAndPaint)->Unit(benchmark::kMillisecond);

// Answers as a connected program with reminders on. Its list of today's reminders stays empty: the
// entries reach the pop-up through AddReminder alone.
class CBenchHost : public IReminderPopupHost {
public:
    std::vector<ReminderPopupItem> today;
    bool HasMainFrame() const override { return true; }
    bool AreRemindersOn() const override { return true; }
    bool IsConnected() const override { return true; }
    std::vector<ReminderPopupItem> GetTodaysReminders() const override { return today; }
    // The colours are filled in either way; the return value tells whether they apply. With
    // category and folder both equal to i, of the 50 entries 17 have category colours, 12 have
    // folder colours, 4 of them both (10, 22, 34 and 46), and 25 have neither.
    bool GetCategoryColors(int category, ReminderRowColors& c) const override
    {
        c = ReminderRowColors{RGB(255, 224, 178), RGB(230, 150, 60), RGB(90, 50, 0)};
        return category % 3 == 1;
    }
    bool GetFolderColors(UINT folder, ReminderRowColors& c) const override
    {
        c = ReminderRowColors{RGB(200, 230, 201), RGB(76, 150, 80), RGB(20, 70, 20)};
        return folder % 4 == 2;
    }
};

void BM_ReminderPopupMeasureAndPaint(benchmark::State& state)
{
    BenchHome home;
    CBenchHost host;
    CToolTipCtrl2 popup(host);
    popup.Create();
    for (int i = 0; i < 50; ++i) {
        ReminderPopupItem r;
        // Ten minutes apart on a single day, from 8:00 for i = 0 to 16:10 for i = 49. The distant
        // year keeps them in the future whenever the benchmark runs.
        r.time = COleDateTime(2099, 3, 5, 8 + i / 6, (i * 10) % 60, 0);
        r.subject = u"Reminder of an event with a subject of some length";
        r.category = i;
        r.folder = UINT(i);
        r.item = &host.today + i;
        popup.AddReminder(r, FALSE);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 1400);
    HDC dc = CreateDcForSurface(surface, 96, 96);
    for (auto _ : state) {
        // Draw gets the size Measure has just returned, so the two calls form one showing and are
        // timed together.
        const SIZE size = popup.Measure(dc);
        popup.Draw(dc, RECT{0, 0, size.cx, size.cy});
    }
    DeleteDC(dc);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_ReminderPopupMeasureAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
