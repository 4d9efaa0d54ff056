// A person works the note editor of the real program by keys, drops and the folder tree (display-less,
// its own start-up on a fresh account and database): Shift+Tab from the title and Ctrl+Enter move into
// the text, Shift+Tab back to the page's last field and Ctrl+Enter back to the title; the note's keys
// (Ctrl+A, Ctrl+B, Ctrl+E, Ctrl+S) reach the text through the frame's routing and Ctrl+S stores the
// note; the ribbon's font size formats the text, not the title; files dropped on the text become
// attachments with the three texts; the note's folder renamed and moved in the folder tree shows in the
// editor's folder box; the note's folder deleted in the main window's folder tree closes
// the note's editor, asking nothing and dropping its typing.
#include "journeys/JourneyProgram.h"
#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "platform/window/DropFiles.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/RichEditFormat.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/notes/CNoteEditWnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace notekeysjourney {
namespace {

using journey::JourneyProgram;

CNoteEditWnd* NewestNoteEditorWindow()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CNoteEditWnd*>(editors.back());
}

bool IsInside(HWND outer, HWND window)
{
    return window && (window == outer || ::IsChild(outer, window));
}

// Typed as a person types: each character its key (lower-case letters and spaces).
void TypeKeys(JourneyProgram& program, const char16_t* text)
{
    for (const char16_t* c = text; *c; ++c) {
        const WORD vk = *c == u' ' ? VK_SPACE : WORD(*c >= u'a' && *c <= u'z' ? *c - ('a' - 'A') : *c);
        RouteKeyEvent(KeyEvent{KeyEvent::Down, vk, *c});
        RouteKeyEvent(KeyEvent{KeyEvent::Up, vk, *c});
        program.Pump();
    }
}

// A note stored in the folder, opened in its editor by the program.
CNoteEditWnd* OpenStoredNoteEditor(JourneyProgram& program, int folderUid, const char16_t* name)
{
    CItemObjMan& items = program.app.GetItemManager();
    const CString user = items.GetDbManager().GetUserName();
    CNoteObj note;
    note.SetCurrentUser(user);
    note.SetUserOwner(user);
    note.AddUser(user);
    note.SetFolderUid(folderUid);
    note.SetName(name);
    EXPECT_EQ(items.SaveNote(note, 0, 0), 0);
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetUid(note.GetUid());
    holder.GetObj()->SetCurrentUser(user);
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    EXPECT_EQ(items.GetItemForEdit(holder, load), 0);
    program.app.OpenItem(holder);
    program.Pump();
    CNoteEditWnd* editor = NewestNoteEditorWindow();
    if (editor) {
        ::SetForegroundWindow(editor->GetSafeHwnd());
        editor->SetDefaultFocus();
        program.Pump();
    }
    return editor;
}

int DefaultNotesFolder(JourneyProgram& program)
{
    return program.app.GetItemManager().GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes);
}

// What the desktop hands over for files dragged from a file manager: a CF_HDROP block of the paths,
// posted as WM_DROPFILES to the window under the point that accepts files (itself or a parent).
void DropFilesOn(JourneyProgram& program, POINT screen, const std::vector<std::string>& paths)
{
    std::u16string list;
    for (const std::string& path : paths)
        list += std::u16string(Utf8ToWideN(path.c_str(), -1).GetString()) + u'\0';
    list += u'\0';
    HWND target = ::WindowFromPoint(screen);
    while (target && !(::GetWindowLongPtrW(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = ::GetParent(target);
    ASSERT_TRUE(target) << "a window that takes files under the point";
    POINT client = screen;
    ::ScreenToClient(target, &client);
    DROPFILES header{sizeof(DROPFILES), client, FALSE, TRUE};
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(header) + list.size() * sizeof(char16_t));
    auto* bytes = static_cast<char*>(GlobalLock(drop));
    std::memcpy(bytes, &header, sizeof(header));
    std::memcpy(bytes + sizeof(header), list.data(), list.size() * sizeof(char16_t));
    GlobalUnlock(drop);
    ::PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    program.Pump();
}

CHARFORMAT2W SelectionCharFormat(CRichEdit20Ctrl& field)
{
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    field.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format;
}

} // namespace
} // namespace notekeysjourney

using namespace notekeysjourney;

TEST(NoteEditorKeysJourney, KeysMoveTheFocusAndReachTheTextThroughTheRouting)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CNoteEditWnd* editor = OpenStoredNoteEditor(program, DefaultNotesFolder(program), u"Groceries");
    ASSERT_NE(editor, nullptr);
    CNoteGeneralDialogBar& page = editor->GetGeneralPageOfNote();
    CRichEdit20Ctrl& title = page.GetTitleField();
    CRichEditContainer& notes = editor->GetNotesContainer();
    program.Click(JourneyProgram::ToScreen(title, POINT{10, 6}));
    ASSERT_EQ(::GetFocus(), title.GetSafeHwnd()) << "a click in the title";

    // Shift+Tab and Ctrl+Enter from the title (the page's first and default control) go to the text,
    // and from the text back to the title.
    program.Chord(VK_SHIFT, VK_TAB);
    EXPECT_TRUE(IsInside(notes.GetSafeHwnd(), ::GetFocus())) << "Shift+Tab from the title";
    // Back from the text, Shift+Tab goes to the tab stop before the title: the page's last field.
    CWnd* last = page.GetFirstTabStopWnd();
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->GetSafeHwnd(), title.GetSafeHwnd());
    program.Chord(VK_SHIFT, VK_TAB);
    EXPECT_TRUE(IsInside(last->GetSafeHwnd(), ::GetFocus())) << "Shift+Tab from the text";
    // (Away from the first click's place, so that the two do not make a double click.)
    program.Click(JourneyProgram::ToScreen(title, POINT{40, 6}));
    ASSERT_EQ(::GetFocus(), title.GetSafeHwnd());
    program.Chord(VK_CONTROL, VK_RETURN);
    EXPECT_TRUE(IsInside(notes.GetSafeHwnd(), ::GetFocus())) << "Ctrl+Enter from the title";
    TypeKeys(program, u"milk bread");
    program.Chord(VK_CONTROL, VK_RETURN);
    EXPECT_EQ(::GetFocus(), title.GetSafeHwnd()) << "Ctrl+Enter from the text";
    CString body;
    notes.m_richEdit.GetText(body, FALSE);
    EXPECT_EQ(body, CString(u"milk bread")) << "Ctrl+Enter typed no line";

    // The note's keys: from the text, Ctrl+A, Ctrl+B and Ctrl+E format it through the frame's routing.
    program.Chord(VK_SHIFT, VK_TAB);
    ASSERT_TRUE(IsInside(notes.GetSafeHwnd(), ::GetFocus()));
    program.Chord(VK_CONTROL, 'A');
    program.Chord(VK_CONTROL, 'B');
    EXPECT_TRUE(SelectionCharFormat(notes.m_richEdit).dwEffects & CFE_BOLD) << "Ctrl+B";
    program.Chord(VK_CONTROL, 'E');
    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof paragraph;
    notes.m_richEdit.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    EXPECT_EQ(paragraph.wAlignment, PFA_CENTER) << "Ctrl+E";

    // The font size picked on the ribbon goes to the text alone (the size box talks to the text only):
    // its selection grows, the title keeps its size.
    program.Chord(VK_CONTROL, VK_RETURN);
    ASSERT_EQ(::GetFocus(), title.GetSafeHwnd());
    const LONG titleSize = SelectionCharFormat(title).yHeight;
    program.Chord(VK_CONTROL, VK_RETURN);
    ASSERT_TRUE(IsInside(notes.GetSafeHwnd(), ::GetFocus()));
    CVLMFCRibbonBar* ribbon = editor->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    auto* sizes = dynamic_cast<CVLMFCRibbonFontSizeComboBox*>(ribbon->FindByID(CRichEditContainer::kFontSize));
    ASSERT_NE(sizes, nullptr);
    // The box's pick as the ribbon hands it to the frame: its command from the ribbon window.
    sizes->SetEditText(u"14");
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(CRichEditContainer::kFontSize, 0), LPARAM(ribbon->GetSafeHwnd()));
    program.Pump();
    EXPECT_EQ(SelectionCharFormat(notes.m_richEdit).yHeight, 14 * 20) << "the text's selection took 14 points";
    EXPECT_EQ(SelectionCharFormat(title).yHeight, titleSize) << "the title kept its size";

    // Ctrl+S stores the note with its formatted text, from the title as from anywhere.
    ::SetFocus(title.GetSafeHwnd());
    program.Chord(VK_CONTROL, 'S');
    EXPECT_FALSE(editor->IsModified());
    const std::string rtf = dbtest::QueryText(program.app.GetItemManager().GetDbManager().GetConnection(),
                                              "SELECT NOTES_RB FROM NOTES WHERE SZ_NAME = 'Groceries'");
    EXPECT_NE(rtf.find("\\b"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\qc"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fs28"), std::string::npos) << rtf;
    EXPECT_TRUE(boxes.Boxes().empty());
    editor->SendMessage(WM_CLOSE);
    program.Pump();
    SetWorkerCompletionPause(2000);
}

TEST(NoteEditorKeysJourney, FilesDroppedOnTheTextBecomeAttachmentsWithTheirTexts)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    const std::filesystem::path folder = std::filesystem::path(home.Dir().Path()) / "dropped";
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (const char* name : {"ticket.pdf", "map.png", "Grüße.txt"}) {
        files.push_back((folder / name).string());
        std::ofstream(files.back()) << "content of " << name;
    }
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CNoteEditWnd* editor = OpenStoredNoteEditor(program, DefaultNotesFolder(program), u"Trip");
    ASSERT_NE(editor, nullptr);
    const POINT onText = JourneyProgram::ToScreen(editor->GetNotesContainer().m_richEdit, POINT{30, 10});
    const struct {
        std::vector<std::string> paths;
        const char16_t* text; // null: nothing shown
        int rows;             // the attachments list's rows afterwards
    } cases[] = {
        {{files[0]}, u"The file was added to the 'Attachments' tab.", 1},
        {{files[1], files[2]}, u"The files were added to the 'Attachments' tab.", 3},
        {{folder.string(), (folder / "gone.txt").string()}, u"Unable to add files to the 'Attachments' tab.", 3},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        DropFilesOn(program, onText, c.paths);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.paths.front();
        EXPECT_EQ(boxes.Boxes()[0].text, CString(c.text));
        EXPECT_EQ(editor->GetAttachmentsPage()->GetList().GetRowCount(), c.rows) << c.paths.front();
    }
    CString body;
    editor->GetNotesContainer().m_richEdit.GetText(body, FALSE);
    EXPECT_TRUE(body.IsEmpty()) << "nothing was put into the text";
    EXPECT_TRUE(editor->IsModified());
    editor->ResetModified();
    editor->SendMessage(WM_CLOSE);
    program.Pump();
    SetWorkerCompletionPause(2000);
}

TEST(NoteEditorKeysJourney, TheNotesFolderDeletedInTheFolderTreeClosesItsEditor)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    int tripsUid = 0;
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CItemObjMan& items = program.app.GetItemManager();
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kNotes;
        folder.SetName(u"Trips");
        ASSERT_EQ(items.GetDbManager().CreateFolder(folder, DefaultNotesFolder(program)), 0);
        tripsUid = folder.m_uid;
    }
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    // A stored note in the folder and a new one, both with unsaved typing; the stored note's editor
    // closes without a question when its folder is deleted, the new note's stays.
    CNoteEditWnd* stored = OpenStoredNoteEditor(program, tripsUid, u"Lisbon");
    ASSERT_NE(stored, nullptr);
    TypeKeys(program, u" again");
    EXPECT_TRUE(stored->IsModified());
    const HWND storedWindow = stored->GetSafeHwnd();
    CNoteEditWnd* other = OpenStoredNoteEditor(program, DefaultNotesFolder(program), u"Elsewhere");
    ASSERT_NE(other, nullptr);
    const HWND otherWindow = other->GetSafeHwnd();

    ::SetForegroundWindow(window->GetSafeHwnd());
    window->ActivateSection(section::kFolders, TRUE, nullptr);
    program.Pump();
    auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_NE(bar, nullptr);
    CNavigationTreeCtrl* tree = bar->GetTreeOfSection(section::kFolders);
    ASSERT_NE(tree, nullptr);
    HTREEITEM item = tree->FindFolderItem(tripsUid, FALSE);
    ASSERT_NE(item, nullptr);
    // The folder selected in the tree, which has the focus; the Delete key does the rest.
    ASSERT_TRUE(tree->SelectItem(item));
    tree->SetFocus();
    program.Pump();
    boxes.QueueReply(IDYES);
    program.Chord(0, VK_DELETE);
    program.Pump();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              CString(u"Are you sure you want to move the 'Trips' folder and its contents into the 'Deleted Items' folder?"));
    EXPECT_FALSE(::IsWindow(storedWindow)) << "the editor of the note in the deleted folder closed";
    EXPECT_TRUE(::IsWindow(otherWindow)) << "a note elsewhere stays open";
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "nothing was asked of the closed editor";
    EXPECT_EQ(dbtest::QueryText(program.app.GetItemManager().GetDbManager().GetConnection(),
                                "SELECT SZ_NAME FROM NOTES WHERE SZ_NAME STARTING WITH 'Lisbon'"),
              "Lisbon")
        << "the typing was dropped";
    other->SendMessage(WM_CLOSE);
    program.Pump();
    SetWorkerCompletionPause(2000);
}

// The note's folder renamed by F2 and moved into another folder by a drag in the Folders tree: the open
// editor's folder box follows, and the editor stays open with its typing.
TEST(NoteEditorKeysJourney, TheNotesFolderRenamedAndMovedInTheFolderTreeIsShownInItsEditor)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    int tripsUid = 0, archiveUid = 0;
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CItemObjMan& items = program.app.GetItemManager();
        for (auto [name, uid] : {std::pair{u"Trips", &tripsUid}, std::pair{u"Archive", &archiveUid}}) {
            CDbTreeFolderElem folder;
            folder.m_kind = folderkind::kFolder;
            folder.m_folderType = foldertype::kNotes;
            folder.SetName(name);
            ASSERT_EQ(items.GetDbManager().CreateFolder(folder, DefaultNotesFolder(program)), 0);
            *uid = folder.m_uid;
        }
    }
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    CNoteEditWnd* editor = OpenStoredNoteEditor(program, tripsUid, u"Lisbon");
    ASSERT_NE(editor, nullptr);
    TypeKeys(program, u" again");
    const HWND editorWindow = editor->GetSafeHwnd();
    CCustomComboBoxFoldersCtrl* box = editor->GetGeneralPage() ? editor->GetGeneralPage()->GetFolderCombo() : nullptr;
    ASSERT_NE(box, nullptr);
    const auto shown = [box] {
        char16_t text[256] = {};
        ::SendMessageW(box->m_hWnd, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        return CString(text);
    };
    EXPECT_NE(shown().Find(u"Trips"), -1) << CStringA(shown()).GetString();

    ::SetForegroundWindow(window->GetSafeHwnd());
    window->ActivateSection(section::kFolders, TRUE, nullptr);
    program.Pump();
    auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_NE(bar, nullptr);
    CNavigationTreeCtrl* tree = bar->GetTreeOfSection(section::kFolders);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->SelectItem(tree->FindFolderItem(tripsUid, FALSE)));
    tree->SetFocus();
    program.Pump();
    program.Chord(0, VK_F2);
    ASSERT_TRUE(tree->IsEditingLabel());
    program.Chord(VK_CONTROL, 'A');
    program.Type(u"Voyages");
    program.Chord(0, VK_RETURN);
    program.Pump();
    EXPECT_NE(shown().Find(u"Voyages"), -1) << "renamed: " << CStringA(shown()).GetString();

    // Dragged onto Archive.
    const auto centre = [tree](int uid) {
        HTREEITEM item = tree->FindFolderItem(uid, FALSE);
        RECT r{};
        tree->GetItemRect(item, &r, TRUE);
        return journey::JourneyProgram::ToScreen(*tree, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    };
    PointerEvent event;
    event.time = 500000;
    event.kind = PointerEvent::Move;
    event.screen = centre(tripsUid);
    RouteInputEvent(event);
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Move;
    event.screen.y += 12;
    RouteInputEvent(event);
    event.screen = centre(archiveUid);
    RouteInputEvent(event);
    event.screen.x += 1;
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    program.Pump();
    EXPECT_EQ(dbtest::QueryInt(program.app.GetItemManager().GetDbManager().GetConnection(),
                               "SELECT PARENT FROM FOLDERTREE WHERE UID = " + std::to_string(tripsUid)),
              archiveUid)
        << "moved into Archive";
    EXPECT_NE(shown().Find(u"Archive"), -1) << "moved: " << CStringA(shown()).GetString();
    EXPECT_TRUE(::IsWindow(editorWindow)) << "the editor stays";
    EXPECT_TRUE(editor->IsModified()) << "with its typing";
    editor->ResetModified();
    editor->SendMessage(WM_CLOSE);
    program.Pump();
    SetWorkerCompletionPause(2000);
}
