// The import of a handed-over file through the main window on a real database: real calendar and card
// files, the kinds that import nothing, a missing file, the editor of a single imported item, the
// warning of a failed import, and the program's modal state while the import runs; the export wizard's
// answer exported and shown in the file manager.
#include "ui/mainframe/MainWindowFixture.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/ProgressPresenter.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "exchange/ImportWizardChoices.h"
#include "itemman/CEditActionManager.h"
#include "itemman/CThreadBackup.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CItemChangeRecord.h"
#include "platform/files/DesktopAssociations.h"
#include "platform/files/ProcessLauncher.h"
#include "support/ScopedCoreOptions.h"
#include "support/db/DbQueries.h"
#include "ui/extensions/MainCommands.h"

#include <filesystem>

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

// The import command: the wizard runs inside the program's modal state; what its Finish chose is
// imported, the undo lists are emptied first, and the folders, categories and custom fields are read
// again before the reminders.
TEST_F(MainWindowImportTest, TheWizardsChoiceIsImportedAndTheListsReadAgain)
{
    CMainWnd& window = Open();
    const CString file = File("wizard.ics", Calendar("BEGIN:VEVENT\r\nUID:w1\r\nDTSTART:20300304T090000Z\r\n"
                                                     "DURATION:PT1H\r\nSUMMARY:Wizard\r\nCATEGORIES:Dentistry\r\n"
                                                     "END:VEVENT\r\n" +
                                                     OneEvent("w2", "Wizard")));
    RecordAStep();
    int modalInWizard = -1;
    m_host.importWizard = [&](ImportWizardChoices& choices) {
        modalInWizard = int(m_windows.GetModalCount());
        choices.source = importsource::kICalendar;
        choices.sourcePath = file;
        return INT_PTR(12325);
    };
    bool categoryKnownAtReminders = false;
    m_host.onRefreshReminders = [&] {
        categoryKnownAtReminders = session.item.GetCategories()->FindIndexByName(u"Dentistry") >= 0;
    };
    Command(cmd::kImport);
    EXPECT_EQ(modalInWizard, 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Wizard'"), 2) << env.Log();
    EXPECT_TRUE(session.item.GetUndoList().IsEmpty());
    EXPECT_EQ(m_host.reminderRefreshes, 1);
    EXPECT_TRUE(categoryKnownAtReminders) << "the categories are read again before the reminders";
    EXPECT_EQ(m_host.importFlags, (std::vector<int>{1, 0}));
    EXPECT_TRUE(m_host.closedAll.empty());
    EXPECT_TRUE(m_boxes.texts.empty());
    EXPECT_TRUE(::IsWindowEnabled(window.GetSafeHwnd()));
    EXPECT_EQ(m_windows.GetModalCount(), 0);
}

TEST_F(MainWindowImportTest, AnUnknownSourceIsToldAndACancelledWizardChangesNothing)
{
    Open();
    RecordAStep();
    // Cancelled: the undo list stays, nothing is read again.
    m_host.importWizard = [](ImportWizardChoices& choices) {
        choices.source = importsource::kICalendar;
        return INT_PTR(IDCANCEL);
    };
    Command(cmd::kImport);
    EXPECT_EQ(session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_host.reminderRefreshes, 0);
    EXPECT_TRUE(m_host.importFlags.empty());

    // A wizard that could not run is told as a lack of memory.
    m_host.importWizard = [](ImportWizardChoices&) { return INT_PTR(-1); };
    Command(cmd::kImport);
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_NE(m_boxes.texts[0].Find(GetErrorMessageText(QRVN_E_OUT_OF_MEMORY)), -1) << CStringA(m_boxes.texts[0]).GetString();

    // A source the program does not know.
    m_boxes.texts.clear();
    m_host.importWizard = [](ImportWizardChoices& choices) {
        choices.source = 5;
        return INT_PTR(12325);
    };
    Command(cmd::kImport);
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_NE(m_boxes.texts[0].Find(GetErrorMessageText(QRVN_E_NOT_IMPLEMENTED)), -1) << CStringA(m_boxes.texts[0]).GetString();
    EXPECT_TRUE(session.item.GetUndoList().IsEmpty());
    EXPECT_EQ(m_host.importFlags, (std::vector<int>{1, 0}));
}

// The wizard's answer is exported to a file whose name holds a shell's special characters: the file
// is written and handed to the file manager as one argument, and nothing else is run.
TEST_F(MainWindowImportTest, TheExportWizardsChoiceIsWrittenAndShownInTheFileManager)
{
    CMainWnd& window = Open();
    window.ImportFile(2, File("one.ics", Calendar(OneEvent("x1", "Exported"))));
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher launching(launcher);
    RecordAStep();
    const std::string target = env.Dir().File("week $(touch hacked); `id` 'a'.ics");
    int modalInWizard = -1;
    m_host.exportWizard = [&](ExportWizardChoices& choices) {
        modalInWizard = int(m_windows.GetModalCount());
        choices.format = 0;
        choices.run.itemKind = 3;
        choices.run.folderUid = session.item.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kEvents);
        choices.run.path = CString(target.c_str());
        return INT_PTR(12325);
    };
    Command(cmd::kExport);
    EXPECT_EQ(modalInWizard, 1);
    EXPECT_NE(testsupport::ReadFileBytes(target).find("SUMMARY:Exported"), std::string::npos) << env.Log();
    EXPECT_TRUE(session.item.GetUndoList().IsEmpty());
    EXPECT_EQ(m_host.importFlags, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_TRUE(m_boxes.texts.empty());
    EXPECT_TRUE(::IsWindowEnabled(window.GetSafeHwnd()));
    const std::vector<platform::ArgumentVector> ran = launcher.Ran();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].front(), "dbus-send");
    EXPECT_EQ(ran[0][ran[0].size() - 2], "array:string:" + platform::FileUriFromPath(target));
    EXPECT_TRUE(launcher.Started().empty());
    EXPECT_FALSE(std::filesystem::exists(env.Dir().File("hacked")));

    // An unknown format is told and shows nothing; a cancelled wizard exports nothing.
    m_host.exportWizard = [&](ExportWizardChoices& choices) {
        choices.format = 7;
        choices.run.path = CString(target.c_str());
        return INT_PTR(12325);
    };
    Command(cmd::kExport);
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_NE(m_boxes.texts[0].Find(GetErrorMessageText(QRVN_E_NOT_IMPLEMENTED)), -1) << CStringA(m_boxes.texts[0]).GetString();
    RecordAStep();
    m_host.exportWizard = [](ExportWizardChoices&) { return INT_PTR(IDCANCEL); };
    Command(cmd::kExport);
    EXPECT_EQ(session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(launcher.Ran().size(), 1u);
}

// Accepted backup options start the backup thread again, which then runs on the new schedule;
// cancelled ones leave it as it was.
TEST_F(MainWindowImportTest, AcceptedBackupOptionsRestartTheBackupThread)
{
    Open();
    WriteProfileInt(u"Backup", u"BA", 1);
    WriteProfileInt(u"Backup", u"Period", 180);
    WriteProfileInt(u"Backup", u"Time", 0);
    WriteProfileString(u"Backup", u"Folder", CString(env.Dir().File("backups").c_str()));
    CThreadBackup& backup = session.item.GetBackupThread();
    ASSERT_EQ(backup.Init(), 1);
    ASSERT_EQ(backup.Start(), 1);
    const auto periodBecomes = [&](int minutes) {
        for (int i = 0; i < 500 && backup.GetPeriod() != minutes; ++i)
            Sleep(10);
        return backup.GetPeriod() == minutes;
    };
    ASSERT_TRUE(periodBecomes(180));

    int modalInDialog = -1;
    m_host.backupOptions = [&](CDbManager&) {
        modalInDialog = int(m_windows.GetModalCount());
        WriteProfileInt(u"Backup", u"Period", 1000);
        return INT_PTR(IDCANCEL);
    };
    Command(cmd::kBackUpData);
    EXPECT_EQ(modalInDialog, 1);
    Sleep(50);
    EXPECT_EQ(backup.GetPeriod(), 180) << "cancelled: the thread runs on as it was";

    m_host.backupOptions = [&](CDbManager&) { return INT_PTR(IDOK); };
    Command(cmd::kBackUpData);
    EXPECT_TRUE(periodBecomes(1000)) << backup.GetPeriod();
    backup.Stop();
}

// A read-only user cannot restore; a restore that went through is told; one that failed and left the
// database closed ends the session.
TEST_F(MainWindowImportTest, RestoreIsToldOrClosesTheSessionItLeftWithoutADatabase)
{
    CMainWnd& window = Open();
    EXPECT_EQ(StateOf(window, cmd::kRestoreData).enabled, 1);
    m_host.writable = FALSE;
    EXPECT_EQ(StateOf(window, cmd::kRestoreData).enabled, 0) << "read-only user";
    m_host.writable = TRUE;

    int modalInDialog = -1;
    m_host.restore = [&](CDbManager&) {
        modalInDialog = int(m_windows.GetModalCount());
        return INT_PTR(IDOK);
    };
    Command(cmd::kRestoreData);
    EXPECT_EQ(modalInDialog, 1);
    EXPECT_EQ(m_boxes.texts, (std::vector<CString>{u"Database successfully restored."}));
    EXPECT_TRUE(session.item.IsConnected());

    // Cancelled with the database still open: nothing changes.
    m_boxes.texts.clear();
    m_host.restore = [](CDbManager&) { return INT_PTR(IDCANCEL); };
    Command(cmd::kRestoreData);
    EXPECT_TRUE(session.item.IsConnected());
    EXPECT_GT(session.item.GetFolderTreeStorage().GetChildCount(), 0);

    // Failed after the database was closed for it: the session goes too.
    m_host.restore = [](CDbManager& db) {
        db.SetConnected(0);
        db.Disconnect(TRUE);
        return INT_PTR(IDCANCEL);
    };
    Command(cmd::kRestoreData);
    EXPECT_FALSE(session.item.IsConnected());
    EXPECT_EQ(session.item.GetFolderTreeStorage().GetChildCount(), 0) << "the session was closed";
    EXPECT_TRUE(m_boxes.texts.empty());
}

// The boxes of the data commands over the window, white and dark, at 96 and 144 DPI: the restore that
// went through, and the firewall warning after an open whose notification connection failed.
TEST_F(MainWindowImportTest, PicturesOfTheRestoredAndFirewallBoxes)
{
    m_host.restore = [](CDbManager&) { return INT_PTR(IDOK); };
    for (const auto& [theme, base] : {std::pair<const char*, COLORREF>{"white", 0xFFFFFF}, {"dark", 0}})
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(base));
            m_manager.OnUpdateSystemColors();
            CMainWnd& window = Open();
            const std::string tail = std::string("-") + theme + "-" + std::to_string(dpi) + ".png";
            EXPECT_TRUE(ShootFirstBox("mainframe/commands-box-restored" + tail, [&] { Command(cmd::kRestoreData); }));
            m_host.pendingSessionError = QRVN_E_EVENTS_NOT_REGISTERED;
            EXPECT_TRUE(ShootFirstBox("mainframe/commands-box-firewall" + tail, [&] { window.OpenDatabase(); }));
            EXPECT_TRUE(session.item.IsConnected()) << env.Log();
            window.DestroyWindow();
            m_window.reset();
        }
    SetScreenDpi(96, 96);
}
