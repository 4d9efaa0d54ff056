// The note editor on a real database through the item manager: a new note typed and saved, an unchanged
// note saved without a statement, the change words, Delete (Shift asks only the permanent question),
// a note deleted elsewhere saved as a new note, the category prefix of the title, the ribbon's key tip.
#include "ui/notes/CNoteEditWnd.h"

#include "core/paths/Profile.h"
#include "framework/MenuTracking.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/window/Display.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "spelling/CSpellChecker.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/IEditorHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

class TestHost : public IEditorHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    void UpdateObjects(CUpdateObjectsParams& notice) override
    {
        operations.push_back(notice.m_operation);
        for (int i = 0; i < notice.m_items.GetSize(); ++i)
            announced.push_back(notice.m_items[i]->GetUid());
    }
    HWND GetMainFrameWindow() override { return nullptr; }
    int GetSessionChangeMarker() override { return marker; }
    CItemObjMan* manager = nullptr;
    std::vector<int> operations;
    std::vector<int> announced;
    int marker = 0;
};

class NoteEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.manager = &session.item;
        m_previousHost = SetEditorHost(&host);
        SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
        SetFolderTreeSource(&session.item.GetFolderTreeStorage(), &session.item.GetFolderTreeStamp());
    }
    void TearDown() override
    {
        for (HWND window : m_windows)
            if (::IsWindow(window))
                ::DestroyWindow(window);
        SetFolderTreeSource(nullptr, nullptr);
        SetDisplayMonitors({});
        SetEditorHost(m_previousHost);
    }
    int NotesFolder() { return session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote); }
    CNoteEditWnd* Open(CNewObjContainer& holder, BOOL readOnly = FALSE)
    {
        CEditItemRequest request;
        request.holder = &holder;
        request.readOnly = readOnly;
        auto* editor = new CNoteEditWnd;
        EXPECT_TRUE(editor->CreateForItem(request)) << env.Log();
        m_windows.push_back(editor->GetSafeHwnd());
        editor->RestoreWindowState();
        return editor;
    }
    // A note stored in the notes folder, loaded for editing as the opener loads it.
    CNoteEditWnd* OpenStored(const char16_t* name, int* uid = nullptr)
    {
        CNoteObj note;
        note.SetCurrentUser(u"DBA");
        note.SetUserOwner(u"DBA");
        note.AddUser(u"DBA");
        note.SetFolderUid(NotesFolder());
        note.SetName(name);
        EXPECT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
        CNewObjContainer holder(itemkind::kNote);
        holder.GetObj()->SetUid(note.GetUid());
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        EXPECT_EQ(session.item.GetItemForEdit(holder, load), 0) << env.Log();
        if (uid)
            *uid = note.GetUid();
        return Open(holder);
    }
    long long Count(const std::string& sql)
    {
        return dbtest::QueryInt(session.item.GetDbManager().GetConnection(), sql);
    }
    static void Type(CRichEdit20Ctrl& field, const char16_t* text)
    {
        field.SetFocus();
        for (const char16_t* c = text; *c; ++c)
            field.SendMessage(WM_CHAR, WPARAM(*c), 0);
    }

    SessionEnvironment env;
    ItemManSession session{env};
    TestHost host;
    IEditorHost* m_previousHost = nullptr;
    std::vector<HWND> m_windows;
};

TEST_F(NoteEditorTest, ANewNoteIsTypedAndStoredAndItsEditorIsFoundAgain)
{
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetFolderUid(NotesFolder());
    holder.GetObj()->SetCurrentUser(u"DBA");
    CNoteEditWnd* editor = Open(holder);
    CString title;
    editor->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Untitled - Note"));
    CNoteGeneralDialogBar& page = editor->GetGeneralPageOfNote();
    // A new note's change words name everything.
    const NoteChangeFlags fresh = page.GetChangeFlags(*editor->GetNote());
    EXPECT_EQ(fresh.first, 0x50u);
    EXPECT_EQ(fresh.second, 0xF39u);

    Type(page.GetTitleField(), u"Shopping");
    Type(editor->GetNotesContainer().m_richEdit, u"milk and bread");
    EXPECT_TRUE(editor->IsModified());
    ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
    const int uid = editor->GetNote()->GetUid();
    ASSERT_NE(uid, 0);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(dbtest::QueryText(session.item.GetDbManager().GetConnection(),
                                "SELECT SZ_NAME FROM NOTES WHERE UID = " + std::to_string(uid)),
              "Shopping");
    EXPECT_EQ(host.operations, std::vector<int>{updateop::kSaved});
    editor->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Shopping - Note"));
    EXPECT_EQ(CBaseEditWnd::FindOpenItemWindow(uid, FALSE, COleDateTime()), editor);

    // Unchanged, a stored note saves without touching the database.
    host.operations.clear();
    EXPECT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored);
    EXPECT_TRUE(host.operations.empty());
}

TEST_F(NoteEditorTest, ShiftDeleteAsksOnlyThePermanentQuestionAndTheNoteLeavesTheDatabase)
{
    int uid = 0;
    CNoteEditWnd* editor = OpenStored(std::u16string(127, u'n').c_str(), &uid);
    const HWND window = editor->GetSafeHwnd();
    ASSERT_EQ(Count("SELECT COUNT(*) FROM NOTES WHERE UID = " + std::to_string(uid)), 1);
    env.Boxes().QueueReply(IDYES);
    BYTE keys[256] = {};
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    editor->SendMessage(WM_COMMAND, CBaseEditWnd::kDeleteCommand);
    ResetKeyboardState();
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text,
              CString(u"Are you sure you want to permanently delete the '") + CString(std::u16string(127, u'n').c_str()) +
                  u"' item?");
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NOTES WHERE UID = " + std::to_string(uid)), 0) << env.Log();
}

TEST_F(NoteEditorTest, ANoteDeletedElsewhereIsSavedAsANewNoteWhenTheUserSaysYes)
{
    int uid = 0;
    CNoteEditWnd* editor = OpenStored(u"Draft", &uid);
    CNewObjContainer gone(itemkind::kNote);
    gone.GetObj()->SetUid(uid);
    ASSERT_EQ(session.item.DeleteItem(gone), 0) << env.Log();
    Type(editor->GetGeneralPageOfNote().GetTitleField(), u" v2");
    const CString guid = editor->GetNote()->GetGuid();

    // No: nothing stored, the edits are given up by the answer.
    env.Boxes().QueueReply(IDNO);
    EXPECT_EQ(editor->SaveItem(), EditorSaveOutcome::DroppedByUser);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NOTES"), 0);
    // Yes: a new note with a new id.
    env.Boxes().QueueReply(IDYES);
    ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
    EXPECT_NE(editor->GetNote()->GetUid(), uid);
    EXPECT_NE(editor->GetNote()->GetGuid(), guid);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NOTES"), 1);
    ASSERT_GE(env.Boxes().Boxes().size(), 1u);
    EXPECT_NE(env.Boxes().Boxes()[0].text.Find(u"has been already deleted outside of the window"), -1);
}

TEST_F(NoteEditorTest, AClearedDateIsStoredAsNoneAndCountsAsAChange)
{
    int uid = 0;
    CNoteEditWnd* editor = OpenStored(u"Dated", &uid);
    CNoteGeneralDialogBar& page = editor->GetGeneralPageOfNote();
    CNoteObj* note = editor->GetNote();
    note->SetNoteDate(COleDateTime(2031, 5, 4, 0, 0, 0));
    page.LoadFromItem(FALSE, FALSE, note, FALSE, COleDateTime());
    page.GetDateField().SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    ASSERT_TRUE(page.StoreToItem(*note, CNoteGeneralDialogBar::kStoreSave));
    EXPECT_EQ(note->GetNoteDate().GetStatus(), COleDateTime::null);
    EXPECT_NE(page.GetChangeFlags(*note).first & 0x40u, 0u);
}

TEST_F(NoteEditorTest, AKnownCategoryPrefixMovesFromTheTitleIntoTheCategories)
{
    CNoteEditWnd* editor = OpenStored(u"Plain");
    CNoteGeneralDialogBar& page = editor->GetGeneralPageOfNote();
    const CCategoryMan& categories = session.item.GetCategoryMan();
    ASSERT_GT(categories.GetCount(), 0);
    const CString name = categories.GetAt(0)->m_name;
    ASSERT_GE(name.GetLength(), 3);
    CRichEdit20Ctrl& title = page.GetTitleField();
    title.SetFocus();
    title.SetText(name.Left(3) + u": x", FALSE);
    title.SendMessage(EM_SETMODIFY, TRUE);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CNoteGeneralDialogBar::kTitleId, EN_CHANGE), LPARAM(title.m_hWnd));
    page.CommitTitle();
    CString text;
    title.GetText(text, FALSE);
    EXPECT_EQ(text, CString(u" x"));
    int primary = 0;
    CUIntArray checked;
    page.GetCategoriesField().GetCheckedCategories(primary, checked, nullptr);
    ASSERT_EQ(checked.GetSize(), 1);
    EXPECT_EQ(checked[0], categories.GetAt(0)->m_uid);
}

TEST_F(NoteEditorTest, NothingIsWrittenUnderTheProgramsSessionChangeMarker)
{
    WriteProfileString(u"Window", nullptr, nullptr);
    CNoteEditWnd* editor = OpenStored(u"Placed");
    std::vector<BYTE> bytes;
    host.marker = 16; // the desktop session is being disconnected
    editor->SaveWindowState();
    EXPECT_FALSE(GetProfileBinary(u"Window", u"Item5", bytes));
    host.marker = 0;
    editor->SaveWindowState();
    ASSERT_TRUE(GetProfileBinary(u"Window", u"Item5", bytes));
    EXPECT_EQ(bytes.size(), 44u);
    WriteProfileString(u"Window", nullptr, nullptr);
}

// Runs once the loop of the next pop-up menu waits: a thread timer's procedure is dispatched by that
// loop like any other message.
std::function<void(HWND)> g_onMenuOpen;
void CALLBACK RunOnMenuOpen(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND windows[1] = {};
    ::KillTimer(nullptr, id);
    if (GetTrackedMenuWindows(windows, 1) == 0) {
        ::SetTimer(nullptr, 0, 10, RunOnMenuOpen); // not laid out yet
        return;
    }
    if (g_onMenuOpen)
        g_onMenuOpen(windows[0]);
    g_onMenuOpen = nullptr;
}

TEST_F(NoteEditorTest, EscOverAnOpenPopUpMenuClosesOnlyTheMenu)
{
    CNoteEditWnd* editor = OpenStored(u"Menus");
    const HWND window = editor->GetSafeHwnd();
    CRichEdit20Ctrl& notes = editor->GetNotesContainer().m_richEdit;
    Type(notes, u"draft");
    ASSERT_TRUE(editor->IsModified());
    MSG esc{notes.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    const auto closeAsked = [&] {
        MSG posted{};
        bool asked = false;
        while (::PeekMessageW(&posted, window, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            asked = asked || LOWORD(posted.wParam) == CBaseEditWnd::kCloseCommand;
        return asked;
    };

    // No menu: Esc in the notes asks the editor to close.
    EXPECT_TRUE(editor->PreTranslateMessage(&esc));
    EXPECT_TRUE(closeAsked());

    // The notes' context menu open: the Esc key and a close sent to the frame (Alt+F4, the caption's
    // button) both end the menu only; the editor stays with its changes and asks nothing.
    const struct {
        const char* name;
        std::function<void(HWND)> press;
    } cases[] = {
        {"Esc", [](HWND menu) { ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close", [&](HWND) { editor->SendMessage(WM_CLOSE); }},
    };
    for (const auto& c : cases) {
        bool wasOpen = false;
        bool translated = true;
        g_onMenuOpen = [&](HWND menu) {
            wasOpen = true;
            translated = editor->PreTranslateMessage(&esc) != FALSE;
            c.press(menu);
        };
        ::SetTimer(nullptr, 0, 10, RunOnMenuOpen);
        notes.SendMessage(WM_CONTEXTMENU, WPARAM(notes.m_hWnd), LPARAM(0xFFFFFFFF));
        g_onMenuOpen = nullptr;
        EXPECT_TRUE(wasOpen) << c.name;
        EXPECT_FALSE(translated) << c.name << ": the frame left the Esc to the menu";
        EXPECT_EQ(GetTrackedMenuWindows(nullptr, 0), 0) << c.name;
        EXPECT_FALSE(closeAsked()) << c.name;
        ASSERT_TRUE(::IsWindow(window)) << c.name;
        EXPECT_TRUE(editor->IsModified()) << c.name;
        EXPECT_TRUE(env.Boxes().Boxes().empty()) << c.name;
    }
}

// Save As writes the note's RTF as stored, or with what was typed since: the bytes the store would keep.
TEST_F(NoteEditorTest, SaveAsWritesTheStoredRtfBytesWithTheTypedText)
{
    const char* stored = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Agenda\\par}";
    CNoteObj note;
    note.SetCurrentUser(u"DBA");
    note.SetUserOwner(u"DBA");
    note.AddUser(u"DBA");
    note.SetFolderUid(NotesFolder());
    note.SetName(u"Minutes");
    note.SetNotesRtf(CStringA(stored));
    ASSERT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetUid(note.GetUid());
    holder.GetObj()->SetCurrentUser(u"DBA");
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    ASSERT_EQ(session.item.GetItemForEdit(holder, load), 0) << env.Log();
    CNoteEditWnd* editor = Open(holder);

    testsupport::TempDir dir;
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter scopedFiles(files);
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher(launcher);
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    // Untouched: the stored bytes, whole.
    files.QueuePath(dir.WFile("as-stored.rtf"));
    editor->SendMessage(WM_COMMAND, CBaseEditWnd::kSaveAsCommand);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].fileName, CString(u"Minutes"));
    EXPECT_EQ(files.Requests()[0].defaultExtension, CString(u"rtf"));
    EXPECT_EQ(read(dir.File("as-stored.rtf")), std::string(stored));

    // Typed text: the notes' RTF as the save would store it, the typed words inside.
    Type(editor->GetNotesContainer().m_richEdit, u"Budget approved");
    std::string expected;
    editor->GetNotesContainer().GetRtf(expected);
    files.QueuePath(dir.WFile("typed.rtf"));
    editor->SendMessage(WM_COMMAND, CBaseEditWnd::kQuickSaveAsCommand);
    ASSERT_EQ(files.Requests().size(), 2u);
    const std::string typed = read(dir.File("typed.rtf"));
    EXPECT_EQ(typed, expected);
    EXPECT_NE(typed.find("Budget approved"), std::string::npos) << typed;
    EXPECT_EQ(typed.rfind("{\\rtf", 0), 0u) << typed;
    EXPECT_TRUE(editor->IsModified()) << "Save As stores nothing";
    EXPECT_EQ(dbtest::QueryText(session.item.GetDbManager().GetConnection(),
                                "SELECT SZ_NAME FROM NOTES WHERE UID = " + std::to_string(note.GetUid())),
              "Minutes");
}

TEST(NoteEditorRibbon, TheCategoryKeyTipIsOneLowerLetterOrH)
{
    EXPECT_EQ(CNoteEditWnd::CategoryKeyTip(u"N"), CString(u"n"));
    EXPECT_EQ(CNoteEditWnd::CategoryKeyTip(u"q"), CString(u"q"));
    EXPECT_EQ(CNoteEditWnd::CategoryKeyTip(u"12"), CString(u"h"));
    EXPECT_EQ(CNoteEditWnd::CategoryKeyTip(u""), CString(u"h"));
    EXPECT_EQ(CNoteEditWnd::CategoryKeyTip(u"1"), CString(u"h"));
}

} // namespace

// Check Spelling (F7, 33857): without a dictionary the user is told; with one the notes go to the
// spelling dialog, flagged while it runs; a dictionary that cannot be loaded is named.
TEST_F(NoteEditorTest, CheckSpellingTellsOfAMissingDictionaryAndHandsTheTextToTheDialog)
{
    CSpellChecker checker;
    CRichEdit20Ctrl::SetSpellChecker(&checker);
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetFolderUid(NotesFolder());
    holder.GetObj()->SetCurrentUser(u"DBA");
    CNoteEditWnd* editor = Open(holder);
    CRichEdit20Ctrl& notes = editor->GetNotesContainer().m_richEdit;

    editor->SendMessage(WM_COMMAND, CBaseEditWnd::kCheckSpellingCommand);
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text, CString(u"There is no dictionary selected."));
    EXPECT_EQ(env.Boxes().Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));

    ASSERT_EQ(checker.AddDictionary(CString(u"/usr/share/hunspell/en_US.dic"), 1), 1) << "hunspell-en-us";
    std::vector<DWORD> flagged;
    CBaseEditWnd::SetSpellingDialogRunner(
        [&](CSpellChecker& running, const std::vector<CRichEdit20Ctrl*>& fields, CWnd& frame) {
            EXPECT_EQ(&running, &checker);
            EXPECT_EQ(&frame, static_cast<CWnd*>(editor));
            EXPECT_EQ(fields.back(), &notes);
            for (CRichEdit20Ctrl* field : fields)
                flagged.push_back(field->GetFlags() & CRichEdit20Ctrl::kSpellingDialogRuns);
        });
    editor->SendMessage(WM_COMMAND, CBaseEditWnd::kCheckSpellingCommand);
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u) << "a dictionary: no box";
    ASSERT_FALSE(flagged.empty());
    for (DWORD flag : flagged)
        EXPECT_EQ(flag, CRichEdit20Ctrl::kSpellingDialogRuns);
    EXPECT_EQ(notes.GetFlags() & CRichEdit20Ctrl::kSpellingDialogRuns, 0u) << "cleared after the dialog";

    // The last dictionary command names no installed dictionary: it cannot be loaded.
    editor->SendMessage(WM_COMMAND, CBaseEditWnd::kLastDictionaryCommand);
    ASSERT_EQ(env.Boxes().Boxes().size(), 2u);
    EXPECT_EQ(env.Boxes().Boxes()[1].text, CString(u"Unable to load the  language."));
    CBaseEditWnd::SetSpellingDialogRunner(nullptr);
    CRichEdit20Ctrl::SetSpellChecker(nullptr);
}
