// The import of a handed-over file through the main window on a real database: real calendar and card
// files, the kinds that import nothing, a missing file, the editor of a single imported item, the
// warning of a failed import, and the program's modal state while the import runs.
#include "ui/mainframe/MainWindowFixture.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/ProgressPresenter.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "itemman/CEditActionManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CItemChangeRecord.h"
#include "support/ScopedCoreOptions.h"
#include "support/db/DbQueries.h"

using namespace mainframetest;
using namespace itemmantest;
using namespace sessiontest;

namespace {

std::string OneEvent(const char* uid, const char* summary)
{
    return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART:20300303T090000Z\r\nDURATION:PT1H\r\nSUMMARY:" +
           summary + "\r\nEND:VEVENT\r\n";
}

std::string Calendar(const std::string& inner)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + inner + "END:VCALENDAR\r\n";
}

// The progress as the import shows it: what it is told, and when it was completed and taken away.
class CRecordingProgress : public IProgressPresenter {
public:
    bool Begin(HWND, const CString& text) override
    {
        calls.push_back(u"begin " + text);
        return true;
    }
    void Step() override {}
    void SetMarquee(bool) override {}
    void Complete() override
    {
        calls.push_back(u"complete");
        completedAt = GetTickCount64();
    }
    void End() override
    {
        calls.push_back(u"end");
        endedAt = GetTickCount64();
    }
    std::vector<CString> calls;
    ULONGLONG completedAt = 0;
    ULONGLONG endedAt = 0;
};

class MainWindowImportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_host.items = &session.item;
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
        auto zones = std::make_shared<CTimeZoneInfoStorage>();
        zones->Load();
        m_options.Change([zones](CCoreOptions& options) { options.timeZones = zones; });
        GetCoreWindows().windowManager = &m_windows;
    }
    void TearDown() override
    {
        GetCoreWindows().windowManager = nullptr;
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
        MainWindowTest::TearDown();
    }
    CString File(const std::string& name, const std::string& text)
    {
        const std::string path = env.Dir().File(name);
        testsupport::WriteFileBytes(path, text);
        return CString(path.c_str());
    }
    long long Query(const std::string& sql)
    {
        return dbtest::QueryInt(session.item.GetDbManager().GetConnection(), sql);
    }
    // Records an undo step of one entry, so that the import's emptying of the lists shows.
    void RecordAStep()
    {
        auto step = std::make_unique<CEditActionSlot>(editaction::kEdit);
        step->m_entries.emplace_back();
        session.item.GetUndoList().PushSlot(std::move(step));
    }

    SessionEnvironment env;
    ItemManSession session{env};
    ScopedCoreOptions m_options;
    CRecordingProgress m_progress;
    CScopedProgressPresenter m_presenting{m_progress};
    CWindowManager m_windows;
};

} // namespace

TEST_F(MainWindowImportTest, OneEventIsStoredAndOpensTwoOpenNothing)
{
    CMainWnd& window = Open();
    const struct {
        const char* name;
        std::string text;
        long long stored;
        bool opened;
    } cases[] = {
        {"one.ics", Calendar(OneEvent("one", "Dentist")), 1, true},
        {"two.ics", Calendar(OneEvent("a", "Plumber") + OneEvent("b", "Barber")), 2, false},
    };
    for (const auto& c : cases) {
        m_host.openedItems.clear();
        RecordAStep();
        const long long before = Query("SELECT COUNT(*) FROM EVENTS");
        int modalDuringImport = -1;
        m_windows.SetModalWindowTest([&](HWND) {
            modalDuringImport = int(m_windows.GetModalCount());
            return false;
        });
        window.ImportFile(2, File(c.name, c.text));
        EXPECT_EQ(Query("SELECT COUNT(*) FROM EVENTS") - before, c.stored) << c.name << env.Log();
        EXPECT_TRUE(session.item.GetUndoList().IsEmpty()) << c.name;
        EXPECT_EQ(m_host.importFlags, (std::vector<int>{1, 0})) << c.name;
        m_host.importFlags.clear();
        // The wait ran inside the program's modal state, which is over now.
        EXPECT_NE(modalDuringImport, -1) << c.name;
        EXPECT_EQ(m_windows.GetModalCount(), 0);
        EXPECT_TRUE(::IsWindowEnabled(window.GetSafeHwnd()));
        ASSERT_EQ(m_host.openedItems.size(), c.opened ? 1u : 0u) << c.name;
        if (c.opened) {
            EXPECT_EQ(m_host.openedItems[0].first, itemkind::kEvent);
            EXPECT_EQ(Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Dentist' AND UID = " +
                            std::to_string(m_host.openedItems[0].second)),
                      1);
        }
        EXPECT_TRUE(m_boxes.texts.empty()) << c.name;
    }
}

TEST_F(MainWindowImportTest, OtherKindsAndMissingFilesImportNothing)
{
    CMainWnd& window = Open();
    const CString file = File("kinds.ics", Calendar(OneEvent("k", "Kinds")));
    RecordAStep();
    for (int kind : {0, 1, 4, 5})
        window.ImportFile(kind, file);
    window.ImportFile(2, CString((env.Dir().File("missing.ics")).c_str()));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Kinds'"), 0);
    EXPECT_EQ(session.item.GetUndoList().GetCount(), 1);
    EXPECT_TRUE(m_host.importFlags.empty());
    EXPECT_TRUE(m_boxes.texts.empty());
    EXPECT_NE(env.Log().find("missing.ics"), std::string::npos) << env.Log();
}

TEST_F(MainWindowImportTest, AFailedImportWarnsAfterTheProgressClosed)
{
    CMainWnd& window = Open();
    window.ImportFile(2, File("empty.ics", "not a calendar at all\r\n"));
    ASSERT_EQ(m_boxes.texts.size(), 1u) << env.Log();
    EXPECT_TRUE(m_host.openedItems.empty());
    EXPECT_EQ(m_host.importFlags, (std::vector<int>{1, 0}));
    EXPECT_TRUE(::IsWindowEnabled(window.GetSafeHwnd()));
}

// A finished import leaves the full bar up for the completion pause; a failed one takes it away at once.
TEST_F(MainWindowImportTest, TheFinishedProgressStaysForThePauseAndAFailedOneGoesAtOnce)
{
    CMainWnd& window = Open();
    SetWorkerCompletionPause(300);
    window.ImportFile(2, File("pause.ics", Calendar(OneEvent("p1", "Pause") + OneEvent("p2", "Pause"))));
    EXPECT_EQ(m_progress.calls, (std::vector<CString>{u"begin Importing items...", u"complete", u"end"}));
    EXPECT_GE(m_progress.endedAt - m_progress.completedAt, 300u);

    m_progress.calls.clear();
    window.ImportFile(2, File("broken.ics", "not a calendar at all\r\n"));
    EXPECT_EQ(m_progress.calls, (std::vector<CString>{u"begin Importing items...", u"end"}));
    EXPECT_EQ(m_boxes.texts.size(), 1u);
}
