// The navigation pane's calendar tree on one core: 2,000 calendars in 40 groups, a window showing 300
// rows painted whole, and one keystroke of the folder filter in a pane of usual height (the filter
// text changes, the tree repaints with the hits highlighted and the other names dimmed); and the whole
// pane's reload over a database of 2,000 calendars in 40 groups (the groups read, the five trees made
// again, the pane repainted).
#include "bench/BenchAims.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"
#include "support/db/FolderGroupsByLookups.h"
#include "dbtools/CSchemaSource.h"
#include "draw/Gdi.h"
#include "framework/CFrameWnd.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationGroupTreeCtrl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

QRVN_BENCH_AIM("BM_NavigationTreePaint300Rows", "cpu_time < 8");
QRVN_BENCH_AIM("BM_NavigationFilterKeystroke", "cpu_time < 5");
QRVN_BENCH_AIM("BM_NavigationReloadFolders2000", "cpu_time < 50");
QRVN_BENCH_REFERENCE("BM_NavigationLoadFolderGroups2000", "BM_NavigationLoadFolderGroups2000ByLookups");

namespace {

constexpr int kGroups = 40, kFoldersPerGroup = 50;
// The rows a pane of 600 pixels shows at 96 DPI.
constexpr int kPaneRows = 26;

struct BenchHome {
    BenchHome()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-navigation-bench-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

// A frame holding the calendar tree with its 2,000 calendars, every other one checked, as high as
// the rows asked for.
class CBenchPane {
public:
    explicit CBenchPane(int rows)
    {
        m_manager.OnUpdateSystemColors();
        m_frame.m_bAutoDelete = FALSE; // a member, not a heap object
        m_frame.Create(nullptr, u"Navigation", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
        m_tree.CreateTree(3, 3, m_manager.GetPaneBackgroundColor(), &m_frame, 701);
        LOGFONTW font{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
        m_font = CreateFontIndirectW(&font);
        font.lfWeight = FW_BOLD;
        m_bold = CreateFontIndirectW(&font);
        m_tree.SetFonts(m_font, m_bold);
        const char16_t* words[] = {u"Work", u"Network", u"Home", u"Team", u"Birthdays", u"Συναντήσεις", u"Projects"};
        int uid = 1;
        for (int g = 0; g < kGroups; ++g) {
            CString name;
            name.Format(u"Group %d", g);
            HTREEITEM group = m_tree.InsertFolderItem(
                TVI_ROOT,
                new CCtrlTreeFolderElem(treeitemkind::kFolderGroup, 100000 + g, 0, 0, 0, 0, folderroot::kAllFolders,
                                        folderkind::kNone, 3, name, 0, COLORREF(-1), 0),
                TVI_LAST);
            for (int f = 0; f < kFoldersPerGroup; ++f, ++uid) {
                name.Format(u"%s %d", words[uid % 7], uid);
                HTREEITEM folder = m_tree.InsertFolderItem(
                    group,
                    new CCtrlTreeFolderElem(treeitemkind::kFolder, uid, 0, 0, 0, 0, folderroot::kAllFolders,
                                            folderkind::kFolder, 3, name, RGB(255, 255, 255),
                                            RGB(uid * 37 % 256, uid * 91 % 256, 180), RGB(0, 0, 0)),
                    TVI_LAST);
                m_tree.SetCheck(folder, uid % 2);
            }
            m_tree.UpdateGroupCheck(group);
            m_tree.Expand(group, TVE_EXPAND);
        }
        m_frame.MoveWindow(CRect(0, 0, 300, rows * m_tree.GetItemHeight()));
        m_tree.MoveWindow(CRect(0, 0, 300, rows * m_tree.GetItemHeight()));
        UpdateWindow(m_frame.m_hWnd);
    }
    ~CBenchPane()
    {
        m_tree.DestroyWindow();
        m_frame.DestroyWindow();
        DeleteObject(m_font);
        DeleteObject(m_bold);
    }
    CNavigationGroupTreeCtrl& Tree() { return m_tree; }

private:
    CVLMFCVisualManagerFlat m_manager;
    CFrameWnd m_frame;
    CNavigationGroupTreeCtrl m_tree;
    HFONT m_font = nullptr, m_bold = nullptr;
};

void BM_NavigationTreePaint300Rows(benchmark::State& state)
{
    BenchHome home;
    CBenchPane pane(300);
    for (auto _ : state) {
        pane.Tree().Invalidate();
        UpdateWindow(pane.Tree().m_hWnd);
    }
    state.counters["rows"] = double(pane.Tree().GetVisibleCount());
}
BENCHMARK(BM_NavigationTreePaint300Rows)->Unit(benchmark::kMillisecond);

void BM_NavigationFilterKeystroke(benchmark::State& state)
{
    BenchHome home;
    CBenchPane pane(kPaneRows);
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        pane.Tree().SetFilterText(longer ? u"wor" : u"wo", TRUE);
        UpdateWindow(pane.Tree().m_hWnd);
    }
    state.counters["rows"] = double(pane.Tree().GetVisibleCount());
}
BENCHMARK(BM_NavigationFilterKeystroke)->Unit(benchmark::kMillisecond);

// A database of 2,000 calendars below the default one, filed in 40 groups of 50.
struct CBenchDatabase {
    CBenchDatabase()
    {
        path = home.home + "/navigation.fdb";
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        if (db.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last, FALSE) != 0 ||
            db.LoadFolderTree(tree) != 0)
            return;
        const int calendar = tree.GetDefaultFolderUid(3);
        const char16_t* words[] = {u"Work", u"Network", u"Home", u"Team", u"Birthdays", u"Συναντήσεις", u"Projects"};
        int made = 0;
        for (int g = 0; g < kGroups; ++g) {
            CDbFolderGroupObj group;
            group.m_sectionType = 3;
            group.m_name.Format(u"Group %d", g);
            if (db.CreateFolderGroup(group) != 0)
                return;
            int previous = 0;
            for (int f = 0; f < kFoldersPerGroup; ++f, ++made) {
                CDbTreeFolderElem folder;
                folder.m_kind = folderkind::kFolder;
                folder.m_folderType = 3;
                CString name;
                name.Format(u"%s %d", words[made % 7], made);
                folder.SetName(name);
                if (db.CreateFolder(folder, calendar) != 0 || db.MoveFolderToGroup(folder.m_uid, previous, group.m_uid) != 0)
                    return;
                previous = folder.m_uid;
            }
        }
        tree.Clear();
        ready = db.LoadFolderTree(tree) == 0;
    }
    ~CBenchDatabase() { db.Disconnect(FALSE); }
    BenchHome home;
    std::string path;
    CDbManager db;
    CDbTreeFolderStorage tree;
    bool ready = false;
};

// One database for the benchmarks that read it: making it takes minutes.
CBenchDatabase& SharedDatabase()
{
    static CBenchDatabase database;
    return database;
}

void BM_NavigationReloadFolders2000(benchmark::State& state)
{
    CBenchDatabase& database = SharedDatabase();
    if (!database.ready) {
        state.SkipWithError("the database of 2,000 calendars could not be made");
        return;
    }
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    CFrameWnd frame;
    frame.m_bAutoDelete = FALSE;
    frame.Create(nullptr, u"Navigation", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 700});
    CNavigationBar bar(&database.tree, nullptr, {});
    bar.CreateSectionBar(u"Calendar", &frame, CRect(0, 0, 300, 700), 700, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    bar.SetActiveTab(0);
    for (auto _ : state)
        bar.ReloadFolders(TRUE, &database.db, 8);
    state.counters["rows"] = double(bar.GetTreeOfSection(3)->GetCount());
    bar.DestroyWindow();
    frame.DestroyWindow();
}
BENCHMARK(BM_NavigationReloadFolders2000)->Unit(benchmark::kMillisecond);

// The part of the reload that is the database's: the folder groups and their entries read.
void BM_NavigationLoadFolderGroups2000(benchmark::State& state)
{
    CBenchDatabase& database = SharedDatabase();
    if (!database.ready) {
        state.SkipWithError("the database of 2,000 calendars could not be made");
        return;
    }
    for (auto _ : state) {
        CDbFolderGroupObjStorage groups;
        benchmark::DoNotOptimize(database.db.LoadFolderGroups(database.tree, groups));
    }
}
BENCHMARK(BM_NavigationLoadFolderGroups2000)->Unit(benchmark::kMillisecond);

// The engine's share of that read: the procedure runs through every row, but the rows are counted in the engine
// instead of being fetched one by one (the reference that tells the procedure from the fetch).
void BM_NavigationFolderGroupsCountedInTheEngine2000(benchmark::State& state)
{
    CBenchDatabase& database = SharedDatabase();
    if (!database.ready) {
        state.SkipWithError("the database of 2,000 calendars could not be made");
        return;
    }
    long long rows = 0;
    for (auto _ : state)
        rows = dbtest::QueryInt(database.db.GetConnection(), "SELECT COUNT(*) FROM E_FOLDERGROUPS('DBA')");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_NavigationFolderGroupsCountedInTheEngine2000)->Unit(benchmark::kMillisecond);

// The same read through the body of lookups the procedure had before (the reference of the figure above): the
// administrator gives the procedure that body for the run and its own back after it, each time with the session's
// connection closed (the engine does not change a procedure another attachment holds). Runs last.
bool GiveFolderGroupsBody(CBenchDatabase& database, const char* body)
{
    const SchemaStatement* groups = CSchemaSource::GetBuiltIn().FindProcedure("E_FOLDERGROUPS");
    if (groups == nullptr)
        return false;
    database.db.Disconnect(FALSE);
    CDbDataBase admin;
    bool given = dbtest::AttachLocal(admin, database.path) == 0 &&
                 dbtest::TryExec(admin, CSchemaSource::MakeAlterText(*groups, body ? body : groups->body.c_str())) == 0;
    admin.Detach();
    HRESULT last = 0;
    given = database.db.Connect(CString(), CString(database.path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1,
                                &last, FALSE) == 0 && given;
    return given;
}

void BM_NavigationLoadFolderGroups2000ByLookups(benchmark::State& state)
{
    CBenchDatabase& database = SharedDatabase();
    if (!database.ready || !GiveFolderGroupsBody(database, dbtest::kFolderGroupsByLookups)) {
        state.SkipWithError("the procedure could not be given its earlier body");
        return;
    }
    for (auto _ : state) {
        CDbFolderGroupObjStorage read;
        benchmark::DoNotOptimize(database.db.LoadFolderGroups(database.tree, read));
    }
    GiveFolderGroupsBody(database, nullptr);
}
BENCHMARK(BM_NavigationLoadFolderGroups2000ByLookups)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
