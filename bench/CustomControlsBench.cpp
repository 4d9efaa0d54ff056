// The themed controls on one core: a closed themed combo box repainted (its field, frame, selection
// text and arrow through the buffered paint), beside the plain combo box for reference; the category
// picker filled with 300 categories, opened and its list painted; the folder picker over 2,000 folders
// dropped down after the folder tree changed (filled and painted) and again without a change.
#include "bench/BenchAims.h"

#include "controls/CommonControls.h"
#include "core/paths/Profile.h"
#include "framework/CWnd.h"
#include "platform/window/WindowPaint.h"
#include "items/CCategoryMan.h"
#include "items/ItemFlags.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/FolderTreeSource.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The limits are in microseconds, the unit of the benchmarks here, so 300 is 0.3 ms and 25000 is
// 25 ms.
QRVN_BENCH_AIM("BM_ClosedThemedComboPaint", "cpu_time < 300");
QRVN_BENCH_REFERENCE("BM_ClosedThemedComboPaint", "BM_ClosedPlainComboPaint");
QRVN_BENCH_AIM("BM_CategoryPickerOpenAndPaint", "cpu_time < 10000");
QRVN_BENCH_AIM("BM_FolderPickerDropAfterChange", "cpu_time < 25000");
QRVN_BENCH_AIM("BM_FolderPickerDropUnchanged", "cpu_time < 3000");

namespace {

// The profile lives under a temporary home so that the benchmark reads the theme it writes.
struct BenchHome {
    BenchHome()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-cc-bench-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        // Both variables are set, because an XDG_CONFIG_HOME inherited from the environment would
        // otherwise still lead to another profile.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

// The controls, and the flat visual manager in the dark theme, under a temporary home.
struct DarkTheme {
    // Runs when all the members exist: the home has set the environment, Prepare has written the
    // theme and the manager is built. Only then does the manager take over its colors.
    DarkTheme() { manager.OnUpdateSystemColors(); }
    // Static, as it runs as the initializer of a member, before the manager exists. Besides
    // writing the theme it registers the standard controls, which have to be there before a combo
    // box is made.
    static bool Prepare()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        return WriteProfileInt(u"Colors", u"B", 0) != FALSE;
    }
    BenchHome home;
    bool prepared = Prepare(); // after the home, before the manager
    CVLMFCVisualManagerFlat manager;
};

// The two variants differ in nothing but the colors passed to SetColors, so the difference in time
// is the cost of the themed drawing.
void PaintClosedCombo(benchmark::State& state, bool themed)
{
    // Declared first and so destroyed last: the combo box gets a pointer to the manager's colors,
    // which must stay valid while it exists.
    DarkTheme theme;
    CVLMFCVisualManagerFlat& manager = theme.manager;
    CWnd parent;
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100}, nullptr, 0);
    CCustomComboBox combo;
    combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 210, 200}, &parent, 100);
    for (const char16_t* text : {u"Free", u"Tentative", u"Busy", u"Out of Office"})
        combo.AddString(text);
    // The box has no CBS_SORT, so the strings keep their order and index 2 is "Busy". With a
    // selection there is text to draw in the field.
    combo.SetCurSel(2);
    // Without colors the box is the plain one.
    combo.SetColors(themed ? &manager.m_controlColors : nullptr);
    for (auto _ : state)
        RedrawWindow(combo.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    combo.DestroyWindow();
    parent.DestroyWindow();
}

void BM_ClosedThemedComboPaint(benchmark::State& state) { PaintClosedCombo(state, true); }
void BM_ClosedPlainComboPaint(benchmark::State& state) { PaintClosedCombo(state, false); }
BENCHMARK(BM_ClosedThemedComboPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClosedPlainComboPaint)->Unit(benchmark::kMicrosecond);

// Filling the picker (as an editor opens), dropping its list and painting it, then closing it.
void BM_CategoryPickerOpenAndPaint(benchmark::State& state)
{
    DarkTheme theme;
    CVLMFCVisualManagerFlat& manager = theme.manager;
    CCategoryMan categories;
    CUIntArray checked;
    for (UINT uid = 1; uid <= 300; ++uid) {
        auto* category = new CCategoryObj;
        category->m_uid = uid;
        CString name;
        // The factor scatters the names, so that they do not come in the order of the ids: id 1
        // gives 919, id 2 gives 838. It shares no divisor with 1000, so the 300 names are all
        // different.
        name.Format(u"Category %03u of the events", (uid * 7919u) % 1000u);
        category->SetName(name);
        category->m_orderEvent = int(uid);
        // Ids divisible by three get no color flag, which leaves 200 categories with a color and
        // 100 without.
        category->m_flags = categoryflag::kForEvents | (uid % 3 ? categoryflag::kColor : 0);
        category->m_background = RGB(uid % 200, 80, 160);
        category->m_text = RGB(255, 255, 255);
        categories.Add(category);
        // Checks ids 50, 100 and so on up to 300, six categories in all.
        if (uid % 50 == 0)
            checked.Add(uid);
    }
    CWnd parent;
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100}, nullptr, 0);
    CCustomComboBoxCategoriesCtrl picker;
    picker.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 260, 300}, &parent, 100);
    picker.SetColors(&manager.m_controlColors);
    COMBOBOXINFO info{};
    // The size must be filled in before the call, or it fails.
    info.cbSize = sizeof(info);
    // The list is a window of its own; its handle is fetched once here for the repaint inside the
    // loop.
    picker.GetComboBoxInfo(&info);
    for (auto _ : state) {
        picker.FillCategories(categories, 3, FALSE);
        // Follows the filling, as the checks are for the entries just put in.
        picker.SetCheckedCategories(categories, nullptr, checked);
        picker.ShowDropDown(TRUE);
        // RDW_FRAME adds the border and scroll bar of the list to the paint.
        RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        picker.ShowDropDown(FALSE);
        // With the list closed, the field is painted too, showing the checked categories.
        RedrawWindow(picker.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    picker.DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(BM_CategoryPickerOpenAndPaint)->Unit(benchmark::kMicrosecond);

// 2,000 calendar folders: 40 under the calendar folder, each with 49 below it.
void BuildFolderTree(CDbTreeFolderStorage& tree)
{
    int uid = 100;
    auto make = [&](int kind, int type, const CString& name) {
        CDbTreeFolderElem::Row row;
        row.uid = uid++;
        row.kind = kind;
        row.folderType = type;
        row.rootType = folderroot::kAllFolders;
        // The id has already been counted up at this point, so the color follows the next id. It
        // just gives neighboring folders different colors.
        row.backgroundColor = RGB(uid % 200, 120, 60);
        row.textColor = RGB(255, 255, 255);
        row.name = name;
        return new CDbTreeFolderElem(row);
    };
    CDbTreeFolderElem* all = make(folderkind::kRootEntry, foldertype::kRootEntry, u"All Folders");
    tree.AddChild(all);
    CDbTreeFolderElem* calendar = make(folderkind::kFolder, foldertype::kEvents, u"Calendar");
    all->AddChild(calendar);
    for (int i = 0; i < 40; ++i) {
        CString name;
        name.Format(u"Project %02d", i);
        CDbTreeFolderElem* project = make(folderkind::kFolder, foldertype::kEvents, name);
        calendar->AddChild(project);
        for (int j = 0; j < 49; ++j) {
            name.Format(u"Meeting series %02d of project %02d", j, i);
            project->AddChild(make(folderkind::kFolder, foldertype::kEvents, name));
        }
    }
}

void DropFolderPicker(benchmark::State& state, bool changeEachTime)
{
    DarkTheme theme;
    CVLMFCVisualManagerFlat& manager = theme.manager;
    CDbTreeFolderStorage tree;
    BuildFolderTree(tree);
    // The picker's source is the tree together with this stamp, both passed as pointers to locals.
    // They must stay in place until the source is cleared at the end.
    FILETIME stamp{1, 0};
    SetFolderTreeSource(&tree, &stamp);
    CWnd parent;
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100}, nullptr, 0);
    CCustomComboBoxFoldersCtrl picker;
    picker.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 260, 300}, &parent, 100);
    picker.SetColors(&manager.m_controlColors);
    picker.SetFolderType(foldertype::kEvents, FALSE, FALSE);
    // 1500 is 102 + 50 * 27 + 48, "Meeting series 47 of project 27", so the selected folder lies
    // on the deepest level and far down the tree.
    picker.SelectFolder(1500);
    // Opened and closed once before the timing, so the first filling does not count in the run
    // without changes.
    picker.ShowTree(TRUE);
    picker.ShowTree(FALSE);
    for (auto _ : state) {
        // The folders stay as they are. The new stamp alone marks the tree as changed, which makes
        // the next drop fill the list again.
        if (changeEachTime)
            ++stamp.dwLowDateTime;
        picker.ShowTree(TRUE);
        RedrawWindow(picker.GetTree().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        picker.ShowTree(FALSE);
    }
    picker.DestroyWindow();
    parent.DestroyWindow();
    // Cleared before the function returns, as the source would otherwise point to a tree and a
    // stamp that no longer exist.
    SetFolderTreeSource(nullptr, nullptr);
}

void BM_FolderPickerDropAfterChange(benchmark::State& state) { DropFolderPicker(state, true); }
void BM_FolderPickerDropUnchanged(benchmark::State& state) { DropFolderPicker(state, false); }
BENCHMARK(BM_FolderPickerDropAfterChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FolderPickerDropUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
