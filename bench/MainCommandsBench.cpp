// Undo and redo from the main window's commands: one step that moved 1,000 events into the deleted
// items (the way the tables record a delete) taken back, then done again, on a real database file made
// by the program's creation code. The aim is that neither keeps the user waiting over 1.5 s.
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "db/FirebirdRoot.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "platform/dates/TimeZones.h"
#include "platform/window/MessageCore.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

QRVN_BENCH_AIM("BM_UndoDeleteOfThousandEvents", "real_time < 1500");
QRVN_BENCH_AIM("BM_RedoDeleteOfThousandEvents", "real_time < 1500");

constexpr int kEvents = 1000;

class BenchHost : public IItemManagerHost {
public:
    // The class is registered before the window is made because CreateWindowExW finds it by name.
    // The frame needs no behaviour of its own, so DefWindowProcW handles its messages.
    BenchHost()
    {
        WNDCLASSEXW frameClass{};
        frameClass.cbSize = sizeof frameClass;
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.lpszClassName = kHiddenFrameClassName;
        RegisterClassExW(&frameClass);
        m_frame = CreateWindowExW(0, kHiddenFrameClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    ~BenchHost() override { DestroyWindow(m_frame); }
    HWND GetHiddenFrame() override { return m_frame; }

private:
    HWND m_frame = nullptr;
};

// A session on a new database whose undo list holds one step: 1,000 events deleted.
struct DeletedThousand {
    // Opens a copy of the created database, saves the events, then deletes them as one recorded
    // step. The first failure clears ready, which stops the remaining saves and deletes; RunStep
    // then reports the error instead of timing a partial step.
    DeletedThousand()
    {
        EnsureFirebirdRoot();
        const std::string path = dir.File("undo.fdb");
        dbtest::CopyCreatedDatabase(path);
        // The path reaches the session through this profile entry, not through the arguments of
        // OpenDatabase, so it has to be written before the open.
        WriteProfileString(u"Database", u"R3", CString(path.c_str()).GetString());
        const HRESULT opened = items.OpenDatabase(CString(), CString(), TRUE);
        ready = opened == 0;
        if (!ready) {
            std::fprintf(stderr, "open: %#x\n", unsigned(opened));
            return;
        }
        const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(3);
        TIME_ZONE_INFORMATION utc{};
        platform::MakeZoneRecord("Etc/UTC", u"UTC", u"UTC", utc);
        // The saved objects are kept because the delete loop works on these same events after all
        // saves are done.
        std::vector<std::unique_ptr<CEventObj>> events;
        for (int i = 0; i < kEvents && ready; ++i) {
            auto event = std::make_unique<CEventObj>();
            event->SetCurrentUser(u"DBA");
            event->SetUserOwner(u"DBA");
            event->AddUser(u"DBA");
            event->SetFolderUid(calendar);
            CString name;
            name.Format(u"Meeting %d", i);
            event->SetName(name);
            // Day numbers stop at 28 so that each month has them. For i = 13 the start is 14
            // February 2031 at 11:00: month 1 + 1, day 1 + 13, hour 8 + 3.
            const COleDateTime start(2031, 1 + i % 12, 1 + i % 28, 8 + i % 10, 0, 0);
            event->SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &utc, &utc, u"", u"", u"", u"");
            const HRESULT saved = items.SaveEvent(*event, COleDateTime(), FALSE, 0, 0);
            ready = saved == 0;
            if (!ready)
                std::fprintf(stderr, "save: %#x\n", unsigned(saved));
            events.push_back(std::move(event));
        }
        // One recorder spans the whole loop, so the deletes form a single step, and one
        // UndoLastAction call takes back all 1,000. A recorder for each event would leave 1,000
        // small steps instead.
        CEditStepRecorder recorder(items, editaction::kDelete);
        for (auto& event : events) {
            if (!ready)
                break;
            // The entry is made before DeleteEvent changes the event, so it starts from the state
            // that an undo has to bring back. It is handed to the recorder after the delete.
            CEditObjInfo entry = CEditStepRecorder::Before(*event, 0, changemask::kChangeDeletedState);
            ready = items.DeleteEvent(*event, COleDateTime(), FALSE, FALSE, FALSE) == 0;
            recorder.Succeeded(std::move(entry), editcode::kDeleted, *event);
        }
        recorder.Finish();
    }
    // The session is disconnected while all members still exist; only then do the manager, the
    // host and the temporary folders go, in that order.
    ~DeletedThousand() { items.Disconnect(); }

    // The order of these members matters. The temporary home comes first so that profile writes
    // land in it, and host stands before items because the manager is built with its address.
    testsupport::TempHome home;
    testsupport::TempDir dir;
    BenchHost host;
    CItemObjMan items{&host};
    bool ready = false;
};

DeletedThousand& Session()
{
    // Both benchmarks share this one session, so the undo and redo lists carry over from one to
    // the other. A benchmark has to leave the step on the list where it found it.
    static DeletedThousand session;
    return session;
}

// Undo and redo alternate: each iteration of one benchmark leaves the step where the other expects it.
void RunStep(benchmark::State& state, BOOL undo)
{
    DeletedThousand& session = Session();
    if (!session.ready) {
        state.SkipWithError("the database with the deleted events could not be made");
        return;
    }
    for (auto _ : state) {
        CItemRefreshList changed;
        // Only this call is timed. The opposite call below runs with the timer paused and puts the
        // events back, so the next iteration again has a full step of 1,000 events to work on.
        if (session.items.UndoLastAction(undo, changed) != 0) {
            state.SkipWithError("the step failed");
            break;
        }
        state.PauseTiming();
        CItemRefreshList back;
        session.items.UndoLastAction(!undo, back);
        state.ResumeTiming();
    }
}

void BM_UndoDeleteOfThousandEvents(benchmark::State& state)
{
    RunStep(state, TRUE);
}

void BM_RedoDeleteOfThousandEvents(benchmark::State& state)
{
    // The step waits on the redo list.
    CItemRefreshList changed;
    // A failed setup is passed over here without a message, as RunStep checks ready again and
    // reports it.
    if (Session().ready)
        Session().items.UndoLastAction(TRUE, changed);
    RunStep(state, FALSE);
    CItemRefreshList back;
    // Each pass of RunStep ended with an untimed undo, so the step is still on the redo list.
    // Redoing it once more returns the session to the state its constructor left: events deleted,
    // step on the undo list.
    if (Session().ready)
        Session().items.UndoLastAction(FALSE, back);
}

// With a fixed count the library does no trial runs to find one, so three timed steps and their
// three reversals are all that run.
BENCHMARK(BM_UndoDeleteOfThousandEvents)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RedoDeleteOfThousandEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
