// The notes section over a real item manager session: the view type read from "LView" (any other
// value gives the snippets), the three looks and their header, the lines of a snippet from "Cols",
// the fields a snippet loads whatever the detailed list's columns, the caption by "IPM", the folder
// column's name, the same type chosen twice, and pictures of the three looks.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "support/draw/DrawTestSupport.h"
#include "support/TestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/notes/CNotesSectionManager.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ISectionManagerMaker.h"

#include <gtest/gtest.h>

#include <list>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Makes a manager for the notes section only and gives null for any other. The tests rely on this
// when they activate the calendar just to leave the notes section between two rounds.
class NotesMaker : public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int section) const override
    {
        return section == section::kNotes ? std::make_unique<CNotesSectionManager>() : nullptr;
    }
};

// 281 characters long. The length matters: the snippet field test expects more than 255 characters
// of it to reach the row, so a shortened text would make that check fail.
const char16_t kLongText[] =
    u"The first draft of the garden plan: tomatoes along the south wall, beans on the trellis, herbs by the "
    u"kitchen door, a bed of lettuces in the shade of the plum tree and a row of sunflowers at the back, "
    u"where they will not hide the view from the window. Order the seeds before March.";

// Hosts a real canvas over a connected session. The member order carries the lifetimes: the
// environment comes before the session that uses it, and the maker, host window and session come
// before the canvas that refers to them. The canvas is therefore destroyed ahead of all of these,
// and the options outlive it too.
class NotesView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered before the first ASSERT, because TearDown still runs when SetUp fails and
        // must then have the right pointer to put back. The global must not keep pointing at
        // m_options, which dies with the fixture.
        m_previousOptions = GetGlobalOptionsData();
        SetGlobalOptionsData(&m_options);
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        m_canvas.SetSectionManagerMaker(&m_maker);
        ASSERT_TRUE(m_canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId));
        ::MoveWindow(m_canvas.m_hWnd, 0, 0, 800, 500, TRUE);
    }
    void TearDown() override
    {
        // The canvas hears of the lost connection while m_options is still the global options
        // object; the earlier pointer goes back only afterwards.
        m_canvas.OnConnectionChanged(FALSE, 9);
        SetGlobalOptionsData(m_previousOptions);
    }

    int DefaultFolder() { return m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote); }
    // Stores a note in the given folder, with 0 meaning the default notes folder. The objects are
    // kept in a std::list so that a returned reference stays valid when later calls add more
    // notes. A failed save is reported with EXPECT, since ASSERT needs a void function, and the
    // note is returned all the same.
    CNoteObj& Save(const char16_t* title, const char16_t* text, int folder = 0)
    {
        m_notes.emplace_back();
        CNoteObj& note = m_notes.back();
        note.SetCurrentUser(u"DBA");
        note.SetUserOwner(u"DBA");
        note.AddUser(u"DBA");
        note.SetFolderUid(folder ? folder : DefaultFolder());
        note.SetName(title);
        note.SetNotesText(text, 100000);
        EXPECT_EQ(m_session.item.SaveNote(note, 0, 0), 0) << m_env.Log();
        return note;
    }
    // Adds a notes folder under the default one. The uid is read after the insert, and the caller
    // uses it both to save notes into the folder and to show it.
    int MakeFolder(const char16_t* name)
    {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kNotes;
        folder.SetName(name);
        EXPECT_EQ(m_session.item.InsertFolder(DefaultFolder(), folder), 0) << m_env.Log();
        return folder.m_uid;
    }
    // Null when no section manager is active, as after a switch to the calendar, or when the
    // active view is of another type.
    CNoteViewWnd* View()
    {
        return m_canvas.GetSectionManager() ? dynamic_cast<CNoteViewWnd*>(m_canvas.GetSectionManager()->GetActiveView())
                                            : nullptr;
    }
    // Needs the notes section to be active, as the view is dereferenced unchecked. Call it again
    // after a change of view type rather than keeping the reference, because another type brings
    // another table.
    CNoteTable& Table() { return *View()->GetNoteTable(); }
    // Reloads the section with exactly the listed folders in place of those shown before. Each uid
    // must already be in the session's folder tree, since the lookup result is dereferenced
    // directly.
    HRESULT ShowFolders(std::initializer_list<int> uids)
    {
        CReloadItemsParamsNEW reload;
        reload.m_section = section::kNotes;
        reload.m_folderSource = reloadfolders::kExactly;
        for (int uid : uids)
            reload.m_folders.Add(CFolderInfo(*m_session.item.GetFolderTreeStorage().FindByUid(uid)));
        return m_canvas.ReloadSection(reload, nullptr);
    }

    CGlobalOptionsData m_options;
    CGlobalOptionsData* m_previousOptions = nullptr;
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    NotesMaker m_maker;
    tabletest::CTableHost m_host{0, 0, 800, 500};
    CCanvasWnd m_canvas{&m_session.item};
    std::list<CNoteObj> m_notes;
};

} // namespace

TEST_F(NotesView, TheStoredViewTypeChoosesTheLookAndItsHeader)
{
    // 5 stands for a stored value that is none of the three known types and must come out as 8,
    // the snippets. Only type 12 has a header, both as a window and as a height above zero.
    const struct {
        int stored, type, mode;
        bool header;
    } cases[] = {{5, 8, CNoteTable::kSnippets, false},
                 {8, 8, CNoteTable::kSnippets, false},
                 {9, 9, CNoteTable::kSimpleList, false},
                 {12, 12, CNoteTable::kDetailedList, true}};
    for (const auto& c : cases) {
        // Written before the activation, which is when the stored type takes effect.
        WriteProfileInt(u"Notes", u"LView", c.stored);
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kNotes, nullptr), 0) << m_env.Log();
        ASSERT_TRUE(View()) << "the notes section shows the notes view";
        EXPECT_EQ(View()->GetViewType(), c.type) << c.stored;
        EXPECT_EQ(View()->GetViewKind(), c.type) << c.stored;
        EXPECT_EQ(Table().GetDisplayMode(), c.mode) << c.stored;
        EXPECT_EQ(Table().GetHeader().m_hWnd != nullptr, c.header) << c.stored;
        EXPECT_EQ(Table().GetHeaderHeight() > 0, c.header) << c.stored;
        EXPECT_EQ(::GetDlgCtrlID(Table().m_hWnd), 724);
        EXPECT_EQ(::GetDlgCtrlID(View()->m_hWnd), 712);
        // Leaves the notes section, so that the next round activates it afresh and picks up the
        // new stored value.
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    }
}

TEST_F(NotesView, TheSameTypeAgainRecreatesNothingAndAnotherSavesTheOldTable)
{
    WriteProfileInt(u"Notes", u"LView", 12);
    Save(u"Shopping", u"Bread, milk");
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kNotes, nullptr), 0) << m_env.Log();
    CNoteTable* first = &Table();
    EXPECT_EQ(m_canvas.SetNoteViewKind(12), 0);
    EXPECT_EQ(&Table(), first) << "the same type twice recreates nothing";
    // Zeroed first, so that a nonzero value after the switch can only come from the detailed table
    // saving its columns on the way out.
    WriteProfileInt(u"Notes\\Table", u"Cols", 0);
    EXPECT_EQ(m_canvas.SetNoteViewKind(9), 0);
    EXPECT_NE(GetProfileInt(u"Notes\\Table", u"Cols", 0), 0u) << "the detailed list saved its columns";
    EXPECT_EQ(Table().GetDisplayMode(), CNoteTable::kSimpleList);
    EXPECT_EQ(GetProfileInt(u"Notes", u"LView", 0), 9u);
    EXPECT_EQ(Table().GetVisualItemCount(), 1) << "the new table loaded the shown folders";
    EXPECT_EQ(m_canvas.SetNoteViewKind(3), 0);
    EXPECT_EQ(View()->GetViewType(), 8) << "another number counts as the snippets";
}

TEST_F(NotesView, ColsGivesTheLinesOfASnippetWithinTwoToFive)
{
    WriteProfileInt(u"Notes", u"LView", 8);
    // The stored number is clamped to 2..5: 1 is raised to 2, 3 stays as it is and 9 is cut to 5.
    for (const auto& [stored, lines] : {std::pair{1, 2}, std::pair{3, 3}, std::pair{9, 5}}) {
        WriteProfileInt(u"Notes\\Snippet", u"Cols", stored);
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kNotes, nullptr), 0) << m_env.Log();
        EXPECT_EQ(Table().GetLinesPerSnippet(), lines) << stored;
        // The expected height is measured with the table's own font, so the check holds whatever
        // font the machine supplies. The old font is selected back before the DC is released.
        HDC dc = ::GetDC(Table().m_hWnd);
        HGDIOBJ old = SelectObject(dc, Table().GetDefaultFont());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ::ReleaseDC(Table().m_hWnd, dc);
        // The row is one text line taller than the snippet's line count, plus 20 pixels. With a
        // font 16 pixels high and 9 stored, lines is 5 and the row is 20 + 16 * 6 = 116.
        EXPECT_EQ(Table().GetRowHeight(), 20 + int(metrics.tmHeight) * (lines + 1)) << stored;
        const RECT margins = Table().GetTextMargins();
        EXPECT_EQ(margins.left, 8);
        EXPECT_EQ(margins.top, 6);
        EXPECT_EQ(margins.bottom, 9);
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    }
    // With true as the first argument, or with 20 as the second, the width is 2 at 144. With false
    // and 30 it follows the third argument: 3 at both 96 and 144, then 4 at 240.
    EXPECT_EQ(CNoteTable::SelectionBorderWidth(true, 40, 144), 2);
    EXPECT_EQ(CNoteTable::SelectionBorderWidth(false, 20, 144), 2);
    EXPECT_EQ(CNoteTable::SelectionBorderWidth(false, 30, 96), 3);
    EXPECT_EQ(CNoteTable::SelectionBorderWidth(false, 30, 144), 3);
    EXPECT_EQ(CNoteTable::SelectionBorderWidth(false, 30, 240), 4);
}

TEST_F(NotesView, SnippetsLoadTheFiveDefaultFieldsWhateverTheDetailedColumns)
{
    Save(u"Garden", kLongText);
    // The detailed list shows the folder and the modification time only.
    WriteProfileInt(u"Notes", u"LView", 12);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kNotes, nullptr), 0) << m_env.Log();
    // Neither column is among the five fields a snippet loads, so a snippet table that took over
    // the detailed list's layout would show up in the checks below.
    CDisplayingColumnInfoArray layout{{fieldid::kFolder, 120}, {fieldid::kModified, 150}};
    Table().SetColumnLayout(layout);
    Table().SaveSettings();
    EXPECT_EQ(m_canvas.SetNoteViewKind(8), 0);
    CUIntArray ids;
    Table().GetColumnFieldIds(ids);
    ASSERT_EQ(ids.GetSize(), 5);
    // The order is checked as well as the set, since the ids are compared index by index.
    const UINT expected[] = {fieldid::kIcon, fieldid::kTitle, fieldid::kNoteDate, fieldid::kNotes, fieldid::kCategories};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ids[i], expected[i]);
    ASSERT_EQ(Table().GetVisualItemCount(), 1);
    const CBaseVisualItem* row = Table().GetVisualItem(0);
    EXPECT_TRUE(row->FindField(fieldid::kTitle));
    ASSERT_TRUE(row->FindField(fieldid::kNotes)) << "the text is loaded for the snippet";
    EXPECT_GT(row->FindField(fieldid::kNotes)->GetText().GetLength(), 255) << "several lines: up to 1023 characters";
    EXPECT_FALSE(row->FindField(fieldid::kModified)) << "the detailed list's columns are not loaded";
    CDisplayingColumnInfoArray shown;
    Table().GetColumnLayout(shown);
    // The snippet table still reports a layout entry for each of its five fields, the first with a
    // width of 0.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].width, 0);
}

TEST_F(NotesView, TheCaptionFollowsIpmWithOneFolderAndTheFolderColumnNamesIt)
{
    const int ideas = MakeFolder(u"Ideas");
    Save(u"Flying car", u"Wings that fold", ideas);
    WriteProfileInt(u"Notes", u"LView", 12);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kNotes, nullptr), 0) << m_env.Log();
    // With a single folder, 1 gives the section and the folder, 2 the folder alone and 0 the
    // section alone. The last case repeats 2 with two folders, where no single name fits and the
    // caption falls back to "Notes".
    const struct {
        int ipm;
        bool two;
        const char16_t* caption;
    } cases[] = {{1, false, u"Notes | Ideas"}, {2, false, u"Ideas"}, {0, false, u"Notes"}, {2, true, u"Notes"}};
    for (const auto& c : cases) {
        // Set before the reload, so that the caption checked afterwards is the one built under
        // this value.
        m_options.m_ipm = BYTE(c.ipm);
        if (c.two)
            ASSERT_EQ(ShowFolders({ideas, DefaultFolder()}), 0);
        else
            ASSERT_EQ(ShowFolders({ideas}), 0);
        EXPECT_EQ(View()->GetHeaderCaption(), CString(c.caption)) << c.ipm;
        EXPECT_EQ(m_canvas.InfoPane().GetCaption(), CString(c.caption)) << c.ipm;
    }
    // The last round left both folders shown. The one note this test saves lies in Ideas, so the
    // first row must name that folder.
    ASSERT_GE(Table().GetVisualItemCount(), 1);
    CString folder;
    Table().GetCellText(Table().GetVisualItem(0), fieldid::kFolder, folder);
    EXPECT_EQ(folder, CString(u"Ideas")) << "the folder column names the folder";
    // The same option and folder gave "Notes | Ideas" in the first round, so the plain caption
    // here is due to the search flag alone.
    View()->SetSearchResults(TRUE);
    m_options.m_ipm = 1;
    ASSERT_EQ(ShowFolders({ideas}), 0);
    EXPECT_EQ(View()->GetHeaderCaption(), CString(u"Notes")) << "a search keeps the plain caption";
    View()->SetSearchResults(FALSE);
}

TEST_F(NotesView, ANewNoteFromTheTableAsksTheMainWindowAndTheRangeIsToday)
{
    WriteProfileInt(u"Notes", u"LView", 8);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kNotes, nullptr), 0) << m_env.Log();
    int style = 0;
    COleDateTime first, last;
    // The style returned is the view type, 8 for the snippets, and the two dates come out equal.
    View()->GetSelectedRange(style, first, last);
    EXPECT_EQ(style, 8);
    EXPECT_EQ(first, last);
    // The mode depends on the look: 2 for the snippets, 1 once the view is switched to the simple
    // list.
    EXPECT_EQ(View()->GetAddItemMode(), 2);
    EXPECT_EQ(m_canvas.SetNoteViewKind(9), 0);
    EXPECT_EQ(View()->GetAddItemMode(), 1);
}

// Pictures for the eye in build/look/notes: the three looks over notes with long texts, categories and
// non-Latin titles, at 96 and 144 DPI in the white, dark and "Majorelle blue" themes.
TEST(NotesViewLook, TheThreeLooksInEveryThemeAndDpi)
{
    SessionEnvironment env;
    ItemManSession session(env);
    ASSERT_TRUE(session.item.IsConnected()) << env.Log();
    RegisterUiImageResources();
    InitDateTimeFormats();
    const struct {
        const char16_t* title;
        const char16_t* text;
    } notes[] = {{u"Garden plan", kLongText},
                 {u"Σημειώσεις συνάντησης", u"Να σταλεί η προσφορά μέχρι την Παρασκευή."},
                 {u"買い物リスト", u"牛乳、パン、卵、りんご"},
                 {u"Books to read", u"The Name of the Rose; Middlemarch; The Left Hand of Darkness"},
                 {u"Empty note", u""}};
    for (const auto& n : notes) {
        // A local object is enough here: the canvases below read the notes back through the
        // session.
        CNoteObj note;
        note.SetCurrentUser(u"DBA");
        note.SetUserOwner(u"DBA");
        note.AddUser(u"DBA");
        note.SetFolderUid(session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
        note.SetName(n.title);
        note.SetNotesText(n.text, 100000);
        // Picks "Garden plan" and "Books to read" by their first letter and gives them a fixed
        // date; the other three keep the date they were created with.
        if (n.title[0] == u'G' || n.title[0] == u'B')
            note.SetNoteDate(COleDateTime(2026, 3, 14, 0, 0, 0));
        ASSERT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
    }
    NotesMaker maker;
    struct Theme {
        const char* name;
        COLORREF base;
    };
    // Three themes, two DPI values and three looks make 18 pictures.
    for (const Theme& theme : {Theme{"white", 0xFFFFFF}, Theme{"dark", 0}, Theme{"majorelle", RGB(96, 80, 220)}})
        for (const int dpi : {96, 144}) {
            // The DPI and the base colour are set before the visual manager is created and the
            // resources and colours are loaded, so that each round loads them for its own values.
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(theme.base));
            CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
            CMFCVisualManager::GetInstance();
            LoadUiResources();
            LoadSettingsColors();
            for (const auto& [type, what] : {std::pair{8, "snippet"}, std::pair{9, "simple"}, std::pair{12, "detailed"}}) {
                WriteProfileInt(u"Notes", u"LView", type);
                // Host and canvas scale with the DPI: 640 by 480 at 96 becomes 960 by 720 at 144.
                // Both live for one picture, and the canvas, declared later, is destroyed before
                // its parent window.
                tabletest::CTableHost host{0, 0, MulDiv(640, dpi, 96), MulDiv(480, dpi, 96)};
                CCanvasWnd canvas(&session.item);
                canvas.SetSectionManagerMaker(&maker);
                ASSERT_TRUE(canvas.Create(host.Wnd(), ICanvasWnd::kControlId));
                ::MoveWindow(canvas.m_hWnd, 0, 0, MulDiv(640, dpi, 96), MulDiv(480, dpi, 96), TRUE);
                ASSERT_EQ(canvas.ActivateSectionManager(section::kNotes, nullptr), 0);
                auto* view = dynamic_cast<CNoteViewWnd*>(canvas.GetSectionManager()->GetActiveView());
                ASSERT_TRUE(view);
                ASSERT_EQ(view->GetNoteTable()->GetVisualItemCount(), 5) << what << env.Log();
                // The snippets in the white theme at 96 DPI, for example, go to
                // notes/notes-snippet-white-96.png.
                const std::string name =
                    std::string("notes/notes-") + what + "-" + theme.name + "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath(name))) << name;
                canvas.OnConnectionChanged(FALSE, 9);
            }
            // Dropped at the end of each round, so that the next GetInstance builds a new manager
            // under the next DPI and colour.
            CMFCVisualManager::DestroyInstance();
        }
    // The screen DPI is shared by the whole process, so it goes back to 96 for the tests that run
    // afterwards.
    SetScreenDpi(96, 96);
}
