// The event editor's parts on one core: the recurrence dialog's OK on a daily pattern whose end date lies
// beyond 999 occurrences (read the times, collect the pattern, count to the end and pull it back to the
// 999th occurrence, store the pattern), and a start-time keystroke in the event page's time fields
// re-deriving the end through the start and end zones (a zone apart from the computer's, so the
// conversion runs), and the editor window opened on a stored daily series with 100 changed occurrences
// to its first paint (database read apart; the process's first editor apart from the next ones), over a
// database made by the program's creation code.
#include "bench/BenchAims.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "framework/CFrameWnd.h"
#include "framework/ControlMessages.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/paths/Profile.h"
#include "db/FirebirdRoot.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "items/CEventInstance.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/Display.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "ui/controls/FolderTreeSource.h"
#include "platform/window/SystemMetrics.h"
#include "ui/editors/CEditEventRecurrenceDlg.h"
#include "ui/editors/CEditorIconWarmUp.h"
#include "ui/editors/CEditTaskRecurrenceDlg.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/IEditorHost.h"
#include "ui/editors/CEventTimeFields.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

QRVN_BENCH_AIM("BM_RecurrenceOkTo999", "cpu_time < 20000");
QRVN_BENCH_AIM("BM_TaskRecurrenceRefresh999", "cpu_time < 5000");
QRVN_BENCH_AIM("BM_StartTimeKeystroke", "cpu_time < 2000");
QRVN_BENCH_AIM("BM_EditorFirstPaint", "cpu_time < 120"); // milliseconds, the benchmark's unit
QRVN_BENCH_AIM("BM_FirstEditorFirstPaint", "cpu_time < 120");
QRVN_BENCH_AIM("BM_FirstEditorAfterIconWarmUp", "cpu_time < 120");

namespace {

// The profile under a temporary home, the program's zone list, and boxes that answer unseen.
struct EditorBenchEnvironment {
    EditorBenchEnvironment()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-editor-bench-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_LINK_CLASS};
        InitCommonControlsEx(&init);
        RegisterDateTimeClass();
        RegisterButtonClass();
        zones->Load();
        ChangeCoreOptions([&](CCoreOptions& options) { options.timeZones = zones; });
        SetMessageBoxPresenter(&boxes);
    }
    ~EditorBenchEnvironment()
    {
        SetMessageBoxPresenter(nullptr);
        std::filesystem::remove_all(home);
    }
    std::string home;
    std::shared_ptr<CTimeZoneInfoStorage> zones = std::make_shared<CTimeZoneInfoStorage>();
    CScriptedMessageBoxPresenter boxes;
};

void MakeTimed(CEventObj& event, const COleDateTime& start, const COleDateTime& end)
{
    const EventZone zone = GetCurrentZoneEntry();
    event.SetTimes(FALSE, start, end, &zone.record, &zone.record, zone.id, zone.id, zone.name, zone.name);
}

void BM_RecurrenceOkTo999(benchmark::State& state)
{
    EditorBenchEnvironment environment;
    CEventObj event;
    MakeTimed(event, COleDateTime(2027, 4, 19, 9, 0, 0), COleDateTime(2027, 4, 19, 9, 15, 0));
    CWnd owner;
    owner.CreateEx(0, nullptr, u"", WS_POPUP, RECT{0, 0, 800, 600}, nullptr, 0);
    RecurrenceDialogOptions options;
    options.newPatternKind = 0; // daily
    CEditEventRecurrenceDlg dialog(event, FALSE, &owner, options);
    dialog.Create(CEditEventRecurrenceDlg::kTemplateId, &owner);
    dialog.Pattern().SetEndKind(RangeEndKind::OnDate);
    const COleDateTime farEnd(2031, 12, 31, 0, 0, 0);
    for (auto _ : state) {
        event.ClearRecurrence();
        dialog.Pattern().SetRangeEndField(farEnd);
        dialog.OnOK();
        benchmark::DoNotOptimize(event.GetOccurrenceCount());
    }
    if (event.GetOccurrenceCount() != 999 || dialog.GetResultCode() != 3)
        state.SkipWithError("the pattern did not reach 999 occurrences");
    dialog.DestroyWindow();
    owner.DestroyWindow();
}
BENCHMARK(BM_RecurrenceOkTo999)->Unit(benchmark::kMicrosecond);

// The task recurrence dialog over a daily pattern ending after 999 occurrences: a count typed, and the
// range end the dialog shows for it worked out again (the refresh a change of the pattern or range runs).
void BM_TaskRecurrenceRefresh999(benchmark::State& state)
{
    EditorBenchEnvironment environment;
    CTaskObj task;
    const COleDateTime due(2027, 4, 19, 0, 0, 0);
    task.SetDueDate(due);
    task.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 999, due, COleDateTime());
    CWnd owner;
    owner.CreateEx(0, nullptr, u"", WS_POPUP, RECT{0, 0, 800, 600}, nullptr, 0);
    CEditTaskRecurrenceDlg dialog(task, FALSE, &owner);
    dialog.Create(CEditTaskRecurrenceDlg::kTemplateId, &owner);
    dialog.Pattern().SetEndKind(RangeEndKind::AfterCount);
    int count = 999;
    for (auto _ : state) {
        count = count == 999 ? 998 : 999;
        dialog.Pattern().SetCountField(count);
        dialog.Pattern().UpdateRange();
    }
    // The refresh must have walked the pattern to its 999th day: a refresh that stopped early (a field
    // it could not read, a pattern it could not collect) would time nothing.
    dialog.Pattern().SetCountField(999);
    dialog.Pattern().UpdateRange();
    const COleDateTime end = dialog.Pattern().m_rangeEnd;
    state.counters["days"] = (GetDatePart(end) - due).GetTotalDays() + 1;
    if (end != due + COleDateTimeSpan(998, 23, 59, 0))
        state.SkipWithError("the refresh did not reach the 999th occurrence");
    dialog.DestroyWindow();
    owner.DestroyWindow();
}
BENCHMARK(BM_TaskRecurrenceRefresh999)->Unit(benchmark::kMicrosecond);

// A page holding the time fields, created without a template, that hands the fields their notifications.
class CTimeFieldsPage : public CFrameWnd, public IEventTimeFieldsOwner {
public:
    CTimeFieldsPage() { m_bAutoDelete = FALSE; }
    void OnTimesModified() override {}
    void OnDurationShown(const COleDateTimeSpan&) override {}
    int GetShowTimeAs() const override { return 3; }
    void SetShowTimeAs(int) override {}
    int GetDefaultDurationMinutes() const override { return 30; }
    bool IsSharedWithListedUsers() const override { return false; }
    CEventTimeFields fields;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        return fields.OnCommand(wParam, lParam) || CFrameWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        return fields.OnNotify(reinterpret_cast<const NMHDR*>(lParam)) || CFrameWnd::OnNotify(wParam, lParam, result);
    }
};

void BM_StartTimeKeystroke(benchmark::State& state)
{
    EditorBenchEnvironment environment;
    CTimeFieldsPage page;
    page.Create(nullptr, u"Page", WS_POPUP, RECT{0, 0, 900, 100});
    struct Control {
        int id;
        const char16_t* windowClass;
        DWORD style;
        RECT rect;
    } controls[] = {
        {CEventTimeFields::kStartDate, u"SysDateTimePick32", 0, {10, 10, 120, 32}},
        {CEventTimeFields::kStartTime, u"ComboBox", CBS_DROPDOWN | WS_VSCROLL, {130, 10, 220, 200}},
        {CEventTimeFields::kStartZone, u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, {230, 10, 520, 300}},
        {CEventTimeFields::kZonesLink, u"SysLink", 0, {530, 10, 620, 30}},
        {CEventTimeFields::kDuration, u"ComboBox", CBS_DROPDOWN | WS_VSCROLL, {630, 10, 740, 200}},
        {CEventTimeFields::kEndDate, u"SysDateTimePick32", 0, {10, 40, 120, 62}},
        {CEventTimeFields::kEndTime, u"ComboBox", CBS_DROPDOWN | WS_VSCROLL, {130, 40, 220, 230}},
        {CEventTimeFields::kEndZone, u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, {230, 40, 520, 330}},
        {CEventTimeFields::kAllDay, u"Button", BS_AUTOCHECKBOX, {630, 40, 740, 60}},
    };
    for (const Control& control : controls)
        ::CreateWindowExW(0, control.windowClass, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | control.style,
                          control.rect.left, control.rect.top, control.rect.right - control.rect.left,
                          control.rect.bottom - control.rect.top, page.m_hWnd,
                          reinterpret_cast<HMENU>(intptr_t(control.id)), nullptr, nullptr);
    CEventTimeFields::Options options;
    page.fields.Attach(page, page, environment.zones.get(), options);
    TIME_ZONE_INFORMATION newYork{}, tokyo{};
    platform::MakeZoneRecord("America/New_York", u"Eastern Standard Time", u"Eastern Daylight Time", newYork);
    platform::MakeZoneRecord("Asia/Tokyo", u"Tokyo Standard Time", u"Tokyo Daylight Time", tokyo);
    const COleDateTime start(2027, 4, 19, 15, 0, 0), end(2027, 4, 19, 16, 30, 0);
    page.fields.ShowTimes(FALSE, start, end, end - start, newYork, tokyo, u"", u"", u"", u"", true, false);
    CCustomComboBoxTimeCtrl& startTime = page.fields.StartTime();
    const char16_t* const typed[] = {u"9:30 AM", u"10:00 AM"};
    int i = 0;
    for (auto _ : state) {
        startTime.GetEdit().SetWindowText(typed[i++ & 1]);
        startTime.CommitText();
        benchmark::DoNotOptimize(page.fields.GetDuration());
    }
    page.DestroyWindow();
}
BENCHMARK(BM_StartTimeKeystroke)->Unit(benchmark::kMicrosecond);

// The session the editor works on: the item manager on a copy of the template database, a hidden
// frame for its timers, and the editor host.
class EditorSession : public IItemManagerHost, public IEditorHost {
public:
    EditorSession()
    {
        EnsureFirebirdRoot();
        path = dir.File("editor.fdb");
        dbtest::CopyCreatedDatabase(path);
        WriteProfileString(u"Database", u"R3", CString(path.c_str()).GetString());
        WNDCLASSEXW frameClass{};
        frameClass.cbSize = sizeof frameClass;
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.lpszClassName = kHiddenFrameClassName;
        RegisterClassExW(&frameClass);
        m_frame = CreateWindowExW(0, kHiddenFrameClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        manager = std::make_unique<CItemObjMan>(this);
        opened = manager->OpenDatabase(CString(), CString(), TRUE) == 0;
        SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
        SetEditorHost(this);
        SetFolderTreeSource(&manager->GetFolderTreeStorage(), nullptr);
    }
    ~EditorSession() override
    {
        SetFolderTreeSource(nullptr, nullptr);
        SetEditorHost(nullptr);
        manager->Disconnect();
        manager.reset();
        DestroyWindow(m_frame);
    }
    HWND GetHiddenFrame() override { return m_frame; }
    CItemObjMan* GetItemManager() override { return manager.get(); }
    void UpdateObjects(CUpdateObjectsParams&) override {}
    HWND GetMainFrameWindow() override { return nullptr; }

    // A daily series at 09:00 from 1 March 2027 with the first 100 occurrences moved by an hour.
    int StoreSeries()
    {
        CEventObj series;
        series.SetCurrentUser(u"DBA");
        series.SetUserOwner(u"DBA");
        series.AddUser(u"DBA");
        series.SetFolderUid(manager->GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        series.SetName(u"Daily stand-up");
        const COleDateTime start(2027, 3, 1, 9, 0, 0);
        MakeTimed(series, start, start + COleDateTimeSpan(0, 0, 15, 0));
        series.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, start, COleDateTime());
        for (int day = 0; day < 100; ++day) {
            CEventInstance* exception = series.GetException(start + COleDateTimeSpan(double(day)), TRUE);
            if (!exception)
                return 0;
            EventTimes times = series.GetTimes();
            times.start = start + COleDateTimeSpan(double(day)) + COleDateTimeSpan(0, 1, 0, 0);
            exception->SetTimes(times);
        }
        series.SetLoadFlags(0x00010000); // the exceptions are inserted with the series
        return manager->SaveEvent(series, COleDateTime(), FALSE, 0, 0) == 0 ? series.GetUid() : 0;
    }
    std::unique_ptr<CEventObj> Load(int uid)
    {
        CNewObjContainer holder(itemkind::kEvent);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        if (manager->GetItemForEdit(holder, load) != 0)
            return nullptr;
        return std::unique_ptr<CEventObj>(static_cast<CEventObj*>(holder.Detach()));
    }

    testsupport::TempHome home;
    testsupport::TempDir dir;
    std::string path;
    std::unique_ptr<CItemObjMan> manager;
    bool opened = false;

private:
    HWND m_frame = nullptr;
};

// Opens the editor on the stored series and paints it, each iteration timed from the editor's creation
// to the end of its first paint; the copy handed over and the closing are not timed.
void OpenAndPaintEditors(benchmark::State& state, bool iconsPrepared = false)
{
    EditorBenchEnvironment environment;
    EditorSession session;
    // What the program does at the idle moments after its main window's first paint, untimed.
    CEditorIconWarmUp warmUp{int(GetDpiForSystem())};
    while (iconsPrepared && warmUp.PrepareNext()) {
    }
    const int uid = session.opened ? session.StoreSeries() : 0;
    std::unique_ptr<CEventObj> stored = uid ? session.Load(uid) : nullptr;
    if (!stored || stored->GetExceptionCount() != 100) {
        state.SkipWithError("the series could not be stored");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        CNewObjContainer holder(itemkind::kEvent);
        holder.GetEvent()->Copy(*stored);
        CEditItemRequest request;
        request.holder = &holder;
        state.ResumeTiming();
        auto* editor = new CEventEditWnd;
        if (!editor->CreateForItem(request)) {
            state.SkipWithError("the editor did not open");
            break;
        }
        editor->RestoreWindowState();
        ::RedrawWindow(editor->GetSafeHwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        state.PauseTiming();
        editor->DestroyWindow();
        state.ResumeTiming();
    }
}

// The first editor of the process: its fonts, images, resources and classes set up on the way (run it
// alone, --benchmark_filter=BM_FirstEditorFirstPaint, so that nothing opened an editor before).
void BM_FirstEditorFirstPaint(benchmark::State& state) { OpenAndPaintEditors(state); }
BENCHMARK(BM_FirstEditorFirstPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);

// The first editor of a process whose idle moments after the main window's first paint prepared the
// editors' icons (run it alone, --benchmark_filter=BM_FirstEditorAfterIconWarmUp).
void BM_FirstEditorAfterIconWarmUp(benchmark::State& state) { OpenAndPaintEditors(state, true); }
BENCHMARK(BM_FirstEditorAfterIconWarmUp)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);

// Every further editor.
void BM_EditorFirstPaint(benchmark::State& state) { OpenAndPaintEditors(state); }
BENCHMARK(BM_EditorFirstPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
