// The holidays dialog on a real database: the lines of a list served on 127.0.0.1 with their check
// boxes, a checked country subscribed once (a read-only calendar under the internet calendars, named
// after the country), the second time marked " [ ADDED ]" and not added again; and the warnings of a
// list that could not be loaded.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FolderColorPalette.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "core/windowing/WindowHelpers.h"
#include "controls/ListViewStyles.h"
#include "platform/window/WindowPaint.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"
#include "support/net/LocalHttpServer.h"
#include "ui/online/CAddHolidaysDlg.h"

#include "db/StatementHook.h"
#include "support/db/DatabaseContents.h"
#include "support/db/FaultLoop.h"
#include "support/items/ItemFingerprint.h"

#include <string>

using namespace themedtest;
using dbtest::QueryInt;
using testsupport::LocalHttpServer;

namespace {

// Both countries share one category, so the tests expect one group, with id 0, holding two lines
// in this order. The name is used in two ways: the dialog's line keeps it whole, "Holidays in
// Germany (regional)", while the subscribed folder is called "Holidays: Germany", without the part
// in brackets.
const char kList[] = R"JSON({"items": [
  {"category": "Regional Holidays", "items": [
    {"name": "Germany (regional)", "url": "https://calendar.example/de.ics"},
    {"name": "Spain", "url": "https://calendar.example/es.ics"}]}]})JSON";

// Each test works on its own copy of the database, with its own item manager and its own server.
// Members are destroyed in reverse order, so m_items, through which the database is used, goes
// before m_dir, which holds the database file.
class AddHolidaysDlgTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // From here message boxes are recorded in m_boxes, so a warning can be counted and read
        // instead of waiting for a person.
        SetMessageBoxPresenter(&m_boxes);
        // The palette position for the next new folder lives outside the fixture. It is reset here
        // and in TearDown so that no test depends on the folders another one made.
        ResetFolderColorIndexForTesting();
        m_path = m_dir.File("holidays.fdb");
        dbtest::CopyCreatedDatabase(m_path);
        HRESULT last = 0;
        ASSERT_EQ(Db().Connect(CString(), CString(m_path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
        // The dialog is given this tree by reference, so it has to be filled before the first
        // dialog is made.
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
        m_server.Set("/holidays/countries", {200, kList});
        // The dialog takes the base address of the list from this profile entry and asks for
        // /holidays/countries below it, the path set on the server above.
        WriteProfileString(u"Common", u"HLS", CString(m_server.Url("").c_str()));
    }
    void TearDown() override
    {
        // The presenter points at a member of the fixture, so it is taken out before that member
        // is destroyed.
        SetMessageBoxPresenter(nullptr);
        ResetFolderColorIndexForTesting();
        ThemedControlsTest::TearDown();
    }
    CDbManager& Db() { return m_items.GetDbManager(); }
    CDbTreeFolderStorage& Folders() { return m_items.GetFolderTreeStorage(); }
    long long Count(const std::string& sql) { return QueryInt(Db().GetConnection(), sql); }
    std::vector<std::u16string> Lines(CAddHolidaysDlg& dialog)
    {
        std::vector<std::u16string> lines;
        for (int i = 0; i < dialog.GetList().GetItemCount(); ++i)
            lines.push_back(dialog.GetList().GetItemText(i, 0).GetString());
        return lines;
    }
    // The dialog opened, the line checked (by its check box, with the mouse) and OK pressed.
    // The dialog over the list, shown.
    void Open(CAddHolidaysDlg& dialog)
    {
        DWORD status = 0;
        // The list is loaded before the window is created; the lines can then be read as soon as
        // Create returns.
        ASSERT_EQ(dialog.LoadHolidayList(status), 0);
        ASSERT_TRUE(dialog.Create(CAddHolidaysDlg::kTemplate, &m_frame));
        dialog.ShowWindow(SW_SHOW);
        Pump();
    }
    // One whole round with a dialog of its own. A second call therefore knows of the first only
    // through the database and the folder tree, which is what the " [ ADDED ]" test relies on.
    void AddLine(int line)
    {
        CAddHolidaysDlg dialog(Db(), Folders(), &m_frame);
        Open(dialog);
        // The state is set through the list control itself, not by routed pointer input.
        dialog.GetList().SetCheck(line, TRUE);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        Pump();
        m_added = dialog.NewSubscriptions().GetSize();
        // OK may already have destroyed the window, so it is destroyed here only if it still
        // exists.
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }

    testsupport::TempDir m_dir;
    std::string m_path;
    CScriptedMessageBoxPresenter m_boxes;
    CItemObjMan m_items;
    LocalHttpServer m_server;
    // How many subscriptions the last AddLine made: 1 for a new country, 0 for one that was
    // already there.
    int m_added = 0;
};

} // namespace

TEST_F(AddHolidaysDlgTest, ACountryIsAddedOnceAsAReadOnlyInternetCalendar)
{
    {
        // This first dialog is only looked at. It is destroyed without OK, so nothing is
        // subscribed before AddLine below.
        CAddHolidaysDlg dialog(Db(), Folders(), &m_frame);
        DWORD status = 0;
        ASSERT_EQ(dialog.LoadHolidayList(status), 0);
        ASSERT_TRUE(dialog.Create(CAddHolidaysDlg::kTemplate, &m_frame));
        EXPECT_EQ(Lines(dialog), (std::vector<std::u16string>{u"Holidays in Germany (regional)", u"Holidays in Spain"}));
        // Under their category's header.
        EXPECT_TRUE(dialog.GetList().IsGroupViewEnabled());
        LVGROUP group{};
        char16_t header[64] = {};
        group.cbSize = sizeof(group);
        group.mask = LVGF_HEADER;
        group.pszHeader = header;
        group.cchHeader = 64;
        // LVM_GETGROUPINFO returns the id of the group, or -1 if there is none, so the 0 expected
        // here is the id asked for and not a plain success code.
        EXPECT_EQ(dialog.GetList().SendMessage(LVM_GETGROUPINFO, 0, LPARAM(&group)), 0);
        EXPECT_EQ(std::u16string(header), u"Regional Holidays");
        for (int item = 0; item < 2; ++item) {
            LVITEMW line{};
            line.mask = LVIF_GROUPID;
            line.iItem = item;
            dialog.GetList().GetItem(&line);
            EXPECT_EQ(line.iGroupId, 0);
        }
        dialog.DestroyWindow();
    }
    AddLine(0);
    EXPECT_EQ(m_added, 1);
    EXPECT_EQ(Count("select count(*) from FOLDERS where SZ_NAME = 'Holidays: Germany'"), 1);
    EXPECT_EQ(Count("select count(*) from S_ICAL_FOLDER"), 1);
    // A second tree read from the database shows what was stored, independent of the tree in
    // memory that the dialog was given.
    CDbTreeFolderStorage fresh;
    ASSERT_EQ(Db().LoadFolderTree(fresh), 0);
    CArray<CFolderInfo> calendars;
    // The collected entries are flat records, so each is looked up by uid to reach its name, root
    // type and flags.
    fresh.CollectFoldersByFolderType(foldertype::kEvents, calendars);
    bool found = false;
    for (int i = 0; i < calendars.GetSize(); ++i)
        if (const CDbTreeFolderElem* folder = fresh.FindByUid(calendars[i].m_uid);
            folder && folder->GetName() == u"Holidays: Germany") {
            found = true;
            EXPECT_EQ(folder->m_rootType, folderroot::kInternetCalendars);
            EXPECT_EQ(folder->m_flags & folderflag::kReadOnly, folderflag::kReadOnly);
        }
    EXPECT_TRUE(found);

    // Again: listed as added, and checking it adds nothing.
    {
        CAddHolidaysDlg dialog(Db(), Folders(), &m_frame);
        DWORD status = 0;
        ASSERT_EQ(dialog.LoadHolidayList(status), 0);
        ASSERT_TRUE(dialog.Create(CAddHolidaysDlg::kTemplate, &m_frame));
        EXPECT_EQ(Lines(dialog)[0], u"Holidays in Germany (regional) [ ADDED ]");
        dialog.DestroyWindow();
    }
    AddLine(0);
    EXPECT_EQ(m_added, 0);
    EXPECT_EQ(Count("select count(*) from S_ICAL_FOLDER"), 1);
}

// OK with each statement of its write failed in turn (the dialog opened before, so that only OK's
// statements count): the code is shown, the dialog ends without a new calendar, and no folder, folder
// setting or subscription is left in the database or the program's folder tree; the first run that
// gets through adds Germany.
TEST_F(AddHolidaysDlgTest, AFailedCommitLeavesNoFolderAndIsReported)
{
    // The state before the first attempt serves as the baseline for every failed run, since each
    // of them must leave the database and the tree exactly so.
    dbtest::DatabaseSummaryReader summaries(Db().GetConnection());
    const std::string before = summaries.Read();
    const std::string folders = itemtest::FolderTreeFingerprint(Folders());
    int points = 0;
    // n is the statement that fails. If OK ran five statements, runs 1 to 5 would fire and run 6
    // would not, giving points = 5. Should all 99 runs fire, points stays 0 and the check after
    // the loop fails.
    for (int n = 1; n < 100; ++n) {
        CAddHolidaysDlg dialog(Db(), Folders(), &m_frame);
        Open(dialog);
        dialog.GetList().SetCheck(0, TRUE);
        // The boxes are not cleared between runs, so each run compares with its own starting
        // count.
        const size_t boxes = m_boxes.Boxes().size();
        bool fired = false;
        {
            // The fault lives only in this block, so the summary read further down neither fails
            // nor counts as a statement. Fired has to be asked before the block ends.
            StatementFault fault(n, faultloop::kInjectedFault, true);
            ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
            Pump();
            fired = fault.Fired();
        }
        const int added = dialog.NewSubscriptions().GetSize();
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
        if (!fired) {
            EXPECT_EQ(added, 1) << "the run without a failure";
            points = n - 1;
            break;
        }
        EXPECT_EQ(m_boxes.Boxes().size(), boxes + 1) << "statement " << n << ": the code is shown";
        EXPECT_EQ(added, 0) << "statement " << n;
        EXPECT_EQ(summaries.Read(), before) << "statement " << n << " failed; the database changed";
        EXPECT_EQ(itemtest::FolderTreeFingerprint(Folders()), folders) << "statement " << n;
    }
    EXPECT_GT(points, 3) << "the write's statements: folder, settings, check, subscription";
    // One folder and one subscription after all the runs: the failed ones added nothing beside the
    // run that got through.
    EXPECT_EQ(Count("select count(*) from FOLDERS where SZ_NAME = 'Holidays: Germany'"), 1);
    EXPECT_EQ(Count("select count(*) from S_ICAL_FOLDER"), 1);
}

TEST_F(AddHolidaysDlgTest, AListThatCannotBeLoadedIsExplained)
{
    // The status belongs to the text only for the failed request, where 503 appears in the
    // message; the missing connection has a text without a number.
    const struct {
        HRESULT code;
        DWORD status;
        const char16_t* text;
    } cases[] = {
        {QRVN_E_HTTP_TRANSPORT, 503, u"Unable to get data from the internet.  Error 503."},
        {QRVN_E_NO_CONNECTION, 0, u"Please connect to the internet to load holidays."},
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        CAddHolidaysDlg::ReportLoadFailure(c.code, c.status, m_frame.m_hWnd);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.text));
    }
    // A refused connection is the missing internet; an answer of 500 a failed request.
    WriteProfileString(u"Common", u"HLS", CString(("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort())).c_str()));
    // Nothing listens on the unused port, so the connection is refused. The address is written
    // before each dialog is made.
    CAddHolidaysDlg offline(Db(), Folders(), &m_frame);
    DWORD status = 0;
    EXPECT_EQ(offline.LoadHolidayList(status), QRVN_E_NO_CONNECTION);
    // The same path now answers 500, and the profile is pointed back at the server, so this time a
    // connection is made and the request itself fails.
    m_server.Set("/holidays/countries", {500, "down"});
    WriteProfileString(u"Common", u"HLS", CString(m_server.Url("").c_str()));
    CAddHolidaysDlg failing(Db(), Folders(), &m_frame);
    EXPECT_EQ(failing.LoadHolidayList(status), QRVN_E_HTTP_TRANSPORT);
}

// For the eye: build/look/navigation/holidays-<theme>-<dpi>.png, the dialog with Germany added
// before and Spain ticked, white and dark at 96 and 144 DPI.
TEST_F(AddHolidaysDlgTest, PicturesInTheWhiteAndDarkThemes)
{
    // Germany is subscribed once, before the loops, so each picture shows it marked as added.
    AddLine(0);
    for (const char* theme : {"white", "dark"})
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            ApplyTheme(std::string(theme) == "white" ? 0xFFFFFF : 0);
            CAddHolidaysDlg dialog(Db(), Folders(), &m_frame);
            DWORD status = 0;
            ASSERT_EQ(dialog.LoadHolidayList(status), 0);
            ASSERT_TRUE(dialog.Create(CAddHolidaysDlg::kTemplate, &m_frame));
            dialog.ShowWindow(SW_SHOW);
            // Spain is ticked but OK is never pressed, so it stays unsubscribed and the next
            // picture starts from the same database.
            dialog.GetList().SetCheck(1, TRUE);
            Pump();
            const std::string file = std::string("navigation/holidays-") + theme + "-" + std::to_string(dpi) + ".png";
            EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, testsupport::LookPath(file))) << file;
            dialog.DestroyWindow();
        }
    // The DPI and theme are set outside the fixture, so they are put back for the tests that
    // follow.
    SetScreenDpi(96, 96);
    ApplyTheme(0xFFFFFF);
}
