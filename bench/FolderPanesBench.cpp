// The folder panes on one core: the view filter of a notes view over 20,000 notes whose text is RTF as
// the note editor writes it (a search text that only one note in fifty holds, looked up in title and
// text, so that nearly every note's text is converted and searched; the aim is the whole pass); one step
// of the support pane's relayout as the main window's height changes, its date navigator, agenda (a
// week of 60 events) and TaskPad laid out and repainted, and one release of a drag of the divider
// between the agenda and the TaskPad; and the Move Folder dialog opened and painted over a tree of 2,000 folders.
#include "bench/BenchAims.h"
#include "controls/CommonControls.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "featurepack/CFrameWndEx.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "items/views/CViewFilter.h"
#include "platform/dates/TimeZones.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "core/dates/DateTimeUtils.h"
#include "items/CEventObj.h"
#include "ui/calendar/CAgendaBar.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/controls/CMoveCopyFolderToFolderDlg.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLPaneContainerManager.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/tasks/CTaskPadBar.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

QRVN_BENCH_AIM("BM_NotesTextFilter20000", "real_time < 200");
QRVN_BENCH_AIM("BM_SupportPaneRelayoutStep", "cpu_time < 16");
QRVN_BENCH_AIM("BM_SupportPaneDividerDragStep", "cpu_time < 16");
QRVN_BENCH_AIM("BM_MoveFolderDialogOpen2000", "cpu_time < 30");

std::vector<std::unique_ptr<CNoteObj>> MakeNotes(int count)
{
    std::vector<std::unique_ptr<CNoteObj>> notes;
    notes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto note = std::make_unique<CNoteObj>();
        CString title;
        title.Format(u"Meeting notes %d", i);
        note->SetName(title);
        CStringA rtf;
        rtf.Format("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}"
                   "{\\colortbl ;\\red31\\green73\\blue125;}\\viewkind4\\uc1\\pard\\f0\\fs20 Agenda for week %d:\\par "
                   "\\b Status\\b0  of the release, open questions from QA and the \\cf1 roadmap\\cf0  review.\\par "
                   "Decisions: keep the schedule; %s follow up with the suppliers.\\par }",
                   i, i % 50 == 0 ? "Kowalczyk will" : "someone will");
        note->SetNotesRtf(rtf);
        notes.push_back(std::move(note));
    }
    return notes;
}

void BM_NotesTextFilter20000(benchmark::State& state)
{
    const auto notes = MakeNotes(20000);
    CViewFilter filter;
    filter.m_enabled = 1;
    filter.m_criteria.m_searchText = u"kowalczyk";
    filter.m_criteria.m_fieldMask = 0x5;
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& note : notes)
            found += filter.MatchesItem(*note, nullptr) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_NotesTextFilter20000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A frame that docks panes as the main window does.
class CBenchFrame : public CFrameWndEx {
public:
    std::unique_ptr<CPaneContainerManager> CreatePaneContainerManager() override
    {
        return std::make_unique<CVLPaneContainerManager>();
    }

protected:
    void PostNcDestroy() override {}
};

// A database of the program's, connected, its folder tree read, and a docking frame of usual size.
struct BenchSession {
    BenchSession()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&init);
        SetScreenDpi(96, 96);
        path = dir.File("bench.fdb");
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        ready = items.GetDbManager().Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8",
                                             1, &last, FALSE) == 0 &&
                items.GetDbManager().LoadFolderTree(items.GetFolderTreeStorage()) == 0;
        // Open for the windows, as the program's session is once signed in: the pads read their items.
        if (ready)
            items.GetDbManager().SetConnected(1);
        manager.OnUpdateSystemColors();
        frame.CreateEx(0, nullptr, u"Folders", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, 0);
        frame.EnableDocking(CBRS_ALIGN_ANY);
    }
    ~BenchSession()
    {
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
        items.GetDbManager().Disconnect(FALSE);
    }
    testsupport::TempHome home;
    testsupport::TempDir dir;
    std::string path;
    CItemObjMan items;
    CVLMFCVisualManagerFlat manager;
    CBenchFrame frame;
    bool ready = false;
};

// The support pane of the session's frame over a week of events, shown and loaded; false (the state
// told) when it cannot be made.
bool OpenSupportPane(BenchSession& session, CSupportBarManager& support, benchmark::State& state)
{
    if (!session.ready) {
        state.SkipWithError("the database could not be made");
        return false;
    }
    // A week of events for the agenda: five a day from today on.
    const COleDateTime today = GetDatePart(GetCurrentDate());
    const CString user = session.items.GetDbManager().GetSessionUserName();
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    for (int i = 0; i < 60; ++i) {
        CEventObj event;
        event.SetCurrentUser(user);
        event.SetUserOwner(user);
        event.AddUser(user);
        event.SetFolderUid(session.items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kEvents));
        CString name;
        name.Format(u"Review %d", i);
        event.SetName(name);
        const COleDateTime start = today + COleDateTimeSpan(i / 8, 8 + i % 8, 30, 0);
        if (!event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"", u"", u"") ||
            session.items.SaveEvent(event, COleDateTime(), FALSE, 0, 0) != 0) {
            state.SkipWithError("the agenda's events could not be saved");
            return false;
        }
    }
    InstallDateNavigatorPad();
    InstallAgendaBar(&session.items);
    InstallTaskPadBar(&session.items);
    if (!support.Create(&session.frame)) {
        state.SkipWithError("the support pane could not be made");
        return false;
    }
    support.SetDefaultLayout();
    support.RecalcLayout(TRUE, FALSE, FALSE);
    support.Reload(TRUE, &session.items.GetDbManager(), 1);
    return true;
}

void BM_SupportPaneRelayoutStep(benchmark::State& state)
{
    BenchSession session;
    CSupportBarManager support;
    if (!OpenSupportPane(session, support, state))
        return;
    // Each step the window is 24 pixels lower or higher, as a drag of its edge moves it.
    int step = 0;
    for (auto _ : state) {
        const int height = 800 - 24 * (step++ % 2);
        ::SetWindowPos(session.frame.GetSafeHwnd(), nullptr, 0, 0, 1200, height, SWP_NOMOVE | SWP_NOZORDER);
        support.OnMainWndSize();
        support.RedrawBars();
        ::RedrawWindow(session.frame.GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    CRect pane;
    support.GetPaneRect(pane);
    state.counters["pane_height"] = pane.Height();
    state.counters["bars_shown"] = int(support.IsPartShown(supportpart::kDateNavigator)) +
                                   int(support.IsPartShown(supportpart::kAgenda)) +
                                   int(support.IsPartShown(supportpart::kTaskPad));
    auto* agenda = dynamic_cast<CAgendaBar*>(support.GetPad(supportpart::kAgenda));
    state.counters["agenda_rows"] = agenda ? agenda->GetTable().GetVisualItemCount() : 0;
    auto* taskPad = dynamic_cast<CTaskPadBar*>(support.GetPad(supportpart::kTaskPad));
    state.counters["taskpad_rows"] = taskPad ? taskPad->GetTable().GetVisualItemCount() : 0;
}
BENCHMARK(BM_SupportPaneRelayoutStep)->Unit(benchmark::kMillisecond);

// One release of a divider drag: the divider above the TaskPad 24 pixels down or up again, the agenda
// and the TaskPad laid out and the pane repainted.
void BM_SupportPaneDividerDragStep(benchmark::State& state)
{
    BenchSession session;
    CSupportBarManager support;
    if (!OpenSupportPane(session, support, state))
        return;
    CSupportBarDividerHorz& divider = support.GetDivider(1);
    int step = 0;
    for (auto _ : state) {
        support.MoveDivider(divider, step++ % 2 ? -24 : 24);
        ::RedrawWindow(session.frame.GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    state.counters["agenda_height"] = support.GetBars()[supportpart::kAgenda].height;
}
BENCHMARK(BM_SupportPaneDividerDragStep)->Unit(benchmark::kMillisecond);

void BM_MoveFolderDialogOpen2000(benchmark::State& state)
{
    BenchSession session;
    if (!session.ready) {
        state.SkipWithError("the database could not be made");
        return;
    }
    // 2,000 folders in the tree as it was read: 40 calendars under the default one, 49 in each.
    CDbTreeFolderStorage& tree = session.items.GetFolderTreeStorage();
    CDbTreeFolderElem* calendar = tree.FindByUid(tree.GetDefaultFolderUid(foldertype::kEvents));
    const char16_t* words[] = {u"Work", u"Network", u"Home", u"Team", u"Birthdays", u"Συναντήσεις", u"Projects"};
    int uid = 500000;
    CDbTreeFolderElem* moved = nullptr;
    for (int g = 0; g < 40; ++g) {
        auto* group = new CDbTreeFolderElem;
        group->m_uid = ++uid;
        group->m_kind = folderkind::kFolder;
        group->m_folderType = foldertype::kEvents;
        CString name;
        name.Format(u"Calendars %d", g);
        group->SetName(name);
        calendar->AddChild(group);
        for (int f = 0; f < 49; ++f) {
            auto* folder = new CDbTreeFolderElem;
            folder->m_uid = ++uid;
            folder->m_kind = folderkind::kFolder;
            folder->m_folderType = foldertype::kEvents;
            name.Format(u"%s %d", words[uid % 7], uid);
            folder->SetName(name);
            group->AddChild(folder);
            moved = folder;
        }
    }
    int rows = 0;
    for (auto _ : state) {
        CMoveCopyFolderToFolderDlg dialog(session.items, *moved, FALSE, &session.frame);
        if (!dialog.Create(IDD_FOLDER_SELECT, &session.frame)) {
            state.SkipWithError("the dialog could not be made");
            return;
        }
        dialog.ShowWindow(SW_SHOW);
        ::RedrawWindow(dialog.GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        rows = int(dialog.GetTree().GetCount());
        dialog.DestroyWindow();
    }
    state.counters["tree_rows"] = rows;
}
BENCHMARK(BM_MoveFolderDialogOpen2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
