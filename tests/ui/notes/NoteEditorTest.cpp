// The note editor on a real database through the item manager: a new note typed and saved, an unchanged
// note saved without a statement, the change words, Delete (Shift asks only the permanent question),
// a note deleted elsewhere saved as a new note, the category prefix of the title, the ribbon's key tip.
#include "ui/notes/CNoteEditWnd.h"

#include "core/paths/Profile.h"
#include "framework/CFindReplaceDialog.h"
#include "framework/CFrameWnd.h"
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
#include "platform/window/DataObject.h"
#include "platform/window/Display.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditTypes.h"
#include "spelling/CSpellChecker.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/framework/DialogAnswerer.h"
#include "support/framework/ProgramLoop.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/MainCommands.h"
#include "ui/richedit/RichEditCommands.h"
#include "ui/editors/EditorCommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Stands in for the main window and keeps what the editors tell it, so a test can check afterwards
// what was announced and printed.
class TestHost : public IEditorHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    void UpdateObjects(CUpdateObjectsParams& notice) override
    {
        // One entry per notice, while announced gets one per item: a notice about three items adds
        // one operation and three uids.
        operations.push_back(notice.m_operation);
        for (int i = 0; i < notice.m_items.GetSize(); ++i)
            announced.push_back(notice.m_items[i]->GetUid());
    }
    HWND GetMainFrameWindow() override { return mainFrame; }
    int GetSessionChangeMarker() override { return marker; }
    HRESULT DoPrint(HWND, const CArray<tagVItemInfoPrint>& items) override
    {
        for (int i = 0; i < items.GetSize(); ++i) {
            // Anything other than a note leaves a placeholder, so that a wrong kind shows up when
            // the printed names are compared.
            printed.push_back(items[i].kind == itemkind::kNote ? items[i].item->GetName() : CString(u"<not a note>"));
            printedRtf.push_back(items[i].item->GetNotesRtf());
        }
        return S_OK;
    }
    CItemObjMan* manager = nullptr;
    std::vector<int> operations;
    std::vector<int> announced;
    std::vector<CString> printed;
    std::vector<CStringA> printedRtf;
    // Null unless a test needs commands to reach the main frame, as the test of the key table
    // does.
    HWND mainFrame = nullptr;
    // Handed to the editors as the session's change marker; a test sets it to imitate a session
    // that is ending.
    int marker = 0;
};

// Opens editors on a real database through the item manager. The host, a fixed monitor and the
// folder source are in place before any editor opens, and TearDown closes the editors before
// taking these away.
class NoteEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.manager = &session.item;
        m_previousHost = SetEditorHost(&host);
        // A fixed screen with a 40 pixel strip outside the work area, so window placement does not
        // depend on the machine.
        SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
        SetFolderTreeSource(&session.item.GetFolderTreeStorage(), &session.item.GetFolderTreeStamp());
    }
    void TearDown() override
    {
        // Window handles are kept and not editor pointers, because a test may already have closed
        // its editor; IsWindow skips those.
        for (HWND window : m_windows)
            if (::IsWindow(window))
                ::DestroyWindow(window);
        SetFolderTreeSource(nullptr, nullptr);
        SetDisplayMonitors({});
        SetEditorHost(m_previousHost);
    }
    int NotesFolder() { return session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote); }
    // Creates an editor for the holder's note and remembers its window for TearDown. A failure is
    // reported with the session's log, but the pointer is still returned.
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
    // A note stored in the notes folder (given its notes by fill), loaded for editing as the opener loads it.
    CNoteEditWnd* OpenStored(const char16_t* name, int* uid = nullptr,
                             const std::function<void(CNoteObj&)>& fill = nullptr)
    {
        CNoteObj note;
        note.SetCurrentUser(u"DBA");
        note.SetUserOwner(u"DBA");
        note.AddUser(u"DBA");
        note.SetFolderUid(NotesFolder());
        note.SetName(name);
        if (fill)
            fill(note);
        // Saving gives the note its uid, which the second load below depends on. Whatever fill
        // added is stored along with it.
        EXPECT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
        // This object knows only the uid and the user; the rest has to come back from the
        // database, so the editor shows what was really stored. The holder ends with this method,
        // so tests reach the note through the editor's GetNote.
        CNewObjContainer holder(itemkind::kNote);
        holder.GetObj()->SetUid(note.GetUid());
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        EXPECT_EQ(session.item.GetItemForEdit(holder, load), 0) << env.Log();
        if (uid)
            *uid = note.GetUid();
        return Open(holder);
    }
    // Queries over the session's own connection; the SQL is expected to yield one number.
    long long Count(const std::string& sql)
    {
        return dbtest::QueryInt(session.item.GetDbManager().GetConnection(), sql);
    }
    // Sends one WM_CHAR per UTF-16 unit straight to the field. It therefore goes past the frame's
    // key translation, which PressChord is there to test.
    static void Type(CRichEdit20Ctrl& field, const char16_t* text)
    {
        field.SetFocus();
        for (const char16_t* c = text; *c; ++c)
            field.SendMessage(WM_CHAR, WPARAM(*c), 0);
    }

    // The session is built on env, so env comes first and is destroyed last.
    SessionEnvironment env;
    ItemManSession session{env};
    TestHost host;
    IEditorHost* m_previousHost = nullptr;
    std::vector<HWND> m_windows;
};

TEST_F(NoteEditorTest, ANewNoteIsTypedAndStoredAndItsEditorIsFoundAgain)
{
    CNewObjContainer holder(itemkind::kNote);
    // A new note starts with just a folder and a user. Its uid is still 0, which is how the save
    // below is seen to have given it one.
    holder.GetObj()->SetFolderUid(NotesFolder());
    holder.GetObj()->SetCurrentUser(u"DBA");
    CNoteEditWnd* editor = Open(holder);
    CString title;
    editor->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Untitled - Note"));
    CNoteGeneralDialogBar& page = editor->GetGeneralPageOfNote();
    // A new note's change words name everything.
    const NoteChangeFlags fresh = page.GetChangeFlags(*editor->GetNote());
    // The first word includes 0x40, the same bit that the test of the cleared date looks for.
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
    // Exactly one notice, of the saved kind: a second notice for the same save would fail this
    // comparison.
    EXPECT_EQ(host.operations, std::vector<int>{updateop::kSaved});
    editor->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Shopping - Note"));
    // An open editor can be found again by the uid it received in the save, so the lookup has to
    // follow the new uid.
    EXPECT_EQ(CBaseEditWnd::FindOpenItemWindow(uid, FALSE, COleDateTime()), editor);

    // Unchanged, a stored note saves without touching the database.
    host.operations.clear();
    EXPECT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored);
    // The unchanged save still answers Stored. Since the list was cleared just before it, an empty
    // list means that no notice went out.
    EXPECT_TRUE(host.operations.empty());
}

// A new note's change words name every field; opened read-only its permissions were cleared and the
// words leave them out.
TEST_F(NoteEditorTest, ANewNotesChangeWordsLeaveOutClearedPermissions)
{
    // The two second words differ by 0x08 only, the bit that is missing once the permissions are
    // cleared.
    const struct {
        BOOL readOnly;
        DWORD second;
    } cases[] = {{FALSE, 0xF39}, {TRUE, 0xF31}};
    for (const auto& c : cases) {
        CNewObjContainer holder(itemkind::kNote);
        holder.GetObj()->SetFolderUid(NotesFolder());
        holder.GetObj()->SetCurrentUser(u"DBA");
        CNoteEditWnd* editor = Open(holder, c.readOnly);
        const NoteChangeFlags words = editor->GetGeneralPageOfNote().GetChangeFlags(*editor->GetNote());
        EXPECT_EQ(words.first, 0x50u) << c.readOnly;
        EXPECT_EQ(words.second, c.second) << c.readOnly;
        // Each round closes its editor; TearDown then finds a handle that is no longer a window
        // and passes over it.
        editor->DestroyWindow();
    }
}

TEST_F(NoteEditorTest, ShiftDeleteAsksOnlyThePermanentQuestionAndTheNoteLeavesTheDatabase)
{
    int uid = 0;
    // A name of 127 letters, so that the question is also seen to quote a long name in full.
    CNoteEditWnd* editor = OpenStored(std::u16string(127, u'n').c_str(), &uid);
    const HWND window = editor->GetSafeHwnd();
    ASSERT_EQ(Count("SELECT COUNT(*) FROM NOTES WHERE UID = " + std::to_string(uid)), 1);
    // The answer has to be queued first, because the box is asked and answered inside the
    // SendMessage below.
    env.Boxes().QueueReply(IDYES);
    BYTE keys[256] = {};
    // The high bit marks the key as held down, which is how the delete command comes to see Shift.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    editor->SendMessage(WM_COMMAND, cmd::kDeleteEditedItem);
    // The key state outlasts the command, and a Shift left down would change how later input is
    // understood.
    ResetKeyboardState();
    // A single box means that the ordinary delete question was not asked before the permanent one.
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
    // Deletes the row through the item manager, past the editor, which goes on holding a note that
    // no longer exists.
    ASSERT_EQ(session.item.DeleteItem(gone), 0) << env.Log();
    // Without a change the save would end early as unchanged and never notice that the note is
    // gone.
    Type(editor->GetGeneralPageOfNote().GetTitleField(), u" v2");
    const CString guid = editor->GetNote()->GetGuid();

    // No: nothing stored, the edits are given up by the answer.
    env.Boxes().QueueReply(IDNO);
    // Answering No stores nothing, yet the editor stays open, and the next SaveItem on it can
    // still store the note.
    EXPECT_EQ(editor->SaveItem(), EditorSaveOutcome::DroppedByUser);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NOTES"), 0);
    // Yes: a new note with a new id.
    env.Boxes().QueueReply(IDYES);
    ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
    // Both identities must be new. Under the old uid or GUID the stored note would pass for the
    // deleted one.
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
    // Loading the page again makes this date its starting value; only against that does the
    // emptied field count as a change.
    page.LoadFromItem(FALSE, FALSE, note, FALSE, COleDateTime());
    // A null time empties the field. The cast is needed to say which kind of null pointer is
    // meant.
    page.GetDateField().SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    ASSERT_TRUE(page.StoreToItem(*note, CNoteGeneralDialogBar::kStoreSave));
    EXPECT_EQ(note->GetNoteDate().GetStatus(), COleDateTime::null);
    // Bit 0x40 of the first word stands for the date here, so a date taken away is reported just
    // like one that was altered.
    EXPECT_NE(page.GetChangeFlags(*note).first & 0x40u, 0u);
}

TEST_F(NoteEditorTest, AKnownCategoryPrefixMovesFromTheTitleIntoTheCategories)
{
    CNoteEditWnd* editor = OpenStored(u"Plain");
    CNoteGeneralDialogBar& page = editor->GetGeneralPageOfNote();
    const CCategoryMan& categories = session.item.GetCategoryMan();
    ASSERT_GT(categories.GetCount(), 0);
    const CString name = categories.GetAt(0)->m_name;
    // The prefix is cut from the first three letters of a category the database really has, so the
    // name must be at least that long. A category called Holiday would give the title "Hol: x".
    ASSERT_GE(name.GetLength(), 3);
    CRichEdit20Ctrl& title = page.GetTitleField();
    title.SetFocus();
    title.SetText(name.Left(3) + u": x", FALSE);
    // Setting the text from code is not typing, so the modified flag and the change notification
    // are supplied by hand before the title is committed.
    title.SendMessage(EM_SETMODIFY, TRUE);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CNoteGeneralDialogBar::kTitleId, EN_CHANGE), LPARAM(title.m_hWnd));
    page.CommitTitle();
    CString text;
    title.GetText(text, FALSE);
    // The prefix and its colon are gone, while the blank that followed the colon stays in the
    // title.
    EXPECT_EQ(text, CString(u" x"));
    int primary = 0;
    CUIntArray checked;
    page.GetCategoriesField().GetCheckedCategories(primary, checked, nullptr);
    // The note was stored without categories, so the only one checked has to come from the prefix.
    ASSERT_EQ(checked.GetSize(), 1);
    EXPECT_EQ(checked[0], categories.GetAt(0)->m_uid);
}

TEST_F(NoteEditorTest, NothingIsWrittenUnderTheProgramsSessionChangeMarker)
{
    // A null entry name removes the whole section, so a placement left by an earlier test cannot
    // be taken for one written here. The same call at the end cleans up.
    WriteProfileString(u"Window", nullptr, nullptr);
    CNoteEditWnd* editor = OpenStored(u"Placed");
    std::vector<BYTE> bytes;
    host.marker = 16; // the desktop session is being disconnected
    editor->SaveWindowState();
    EXPECT_FALSE(GetProfileBinary(u"Window", u"Item5", bytes));
    // The same call with the marker back at 0 does write, which shows that the marker alone held
    // the first one back.
    host.marker = 0;
    editor->SaveWindowState();
    ASSERT_TRUE(GetProfileBinary(u"Window", u"Item5", bytes));
    // Pins the length of the stored record, so a change to its layout is noticed.
    EXPECT_EQ(bytes.size(), 44u);
    WriteProfileString(u"Window", nullptr, nullptr);
}

// Runs once the loop of the next pop-up menu waits: a thread timer's procedure is dispatched by that
// loop like any other message.
std::function<void(HWND)> g_onMenuOpen;
// Each call stops its own timer. While no menu window exists it starts another one for 10 ms
// later; once there is one, the handler runs a single time with that window and is then cleared.
void CALLBACK RunOnMenuOpen(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND windows[1] = {};
    ::KillTimer(nullptr, id);
    if (GetTrackedMenuWindows(windows, 1) == 0) {
        ::SetTimer(nullptr, 0, 10, RunOnMenuOpen); // not laid out yet
        return;
    }
    // The handler may be empty by now, because the test clears it when the menu has closed.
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
    // The message is made by hand and passed to PreTranslateMessage directly, so the frame's
    // decision can be seen without a running loop.
    MSG esc{notes.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    // Takes every command posted to the frame out of the queue and says whether a close was among
    // them. As they are removed and not dispatched, the editor stays open and the next call starts
    // with an empty queue.
    const auto closeAsked = [&] {
        MSG posted{};
        bool asked = false;
        while (::PeekMessageW(&posted, window, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            asked = asked || LOWORD(posted.wParam) == cmd::kCloseEditor;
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
        // translated starts as true, so a menu that never opened cannot pass for one to which the
        // frame left the key.
        bool wasOpen = false;
        bool translated = true;
        // Runs inside the menu's own loop, while the SendMessage below is still waiting; the
        // checks after that call therefore see the state once the menu has closed.
        g_onMenuOpen = [&](HWND menu) {
            wasOpen = true;
            translated = editor->PreTranslateMessage(&esc) != FALSE;
            c.press(menu);
        };
        ::SetTimer(nullptr, 0, 10, RunOnMenuOpen);
        // Both halves of the position are -1, which means the menu was asked for from the keyboard
        // and has no pointer position.
        notes.SendMessage(WM_CONTEXTMENU, WPARAM(notes.m_hWnd), LPARAM(0xFFFFFFFF));
        // The handler refers to locals of this round and must not outlive them.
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
    // A short RTF text written by hand, with a header that an editor would be likely to write
    // differently, so a file produced from the control instead of the stored bytes would stand
    // out.
    const char* stored = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Agenda\\par}";
    CNoteObj note;
    note.SetCurrentUser(u"DBA");
    note.SetUserOwner(u"DBA");
    note.AddUser(u"DBA");
    note.SetFolderUid(NotesFolder());
    note.SetName(u"Minutes");
    note.SetNotesRtf(CStringA(stored));
    ASSERT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
    // The note is loaded afresh from the database, so the bytes compared below have been through
    // the store and back.
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetUid(note.GetUid());
    holder.GetObj()->SetCurrentUser(u"DBA");
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    ASSERT_EQ(session.item.GetItemForEdit(holder, load), 0) << env.Log();
    CNoteEditWnd* editor = Open(holder);

    testsupport::TempDir dir;
    // Answers the file dialogs with the queued paths and records the requests. The launcher beside
    // it is a recording one too, so no real program is started.
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter scopedFiles(files);
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher(launcher);
    // Reads in binary, so line ends are compared exactly as they were written.
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    // Untouched: the stored bytes, whole.
    files.QueuePath(dir.WFile("as-stored.rtf"));
    editor->SendMessage(WM_COMMAND, cmd::kSaveAs);
    ASSERT_EQ(files.Requests().size(), 1u);
    // The dialog proposes the note's title as the file name and rtf as the extension.
    EXPECT_EQ(files.Requests()[0].fileName, CString(u"Minutes"));
    EXPECT_EQ(files.Requests()[0].defaultExtension, CString(u"rtf"));
    EXPECT_EQ(read(dir.File("as-stored.rtf")), std::string(stored));

    // Typed text: the notes' RTF as the save would store it, the typed words inside.
    Type(editor->GetNotesContainer().m_richEdit, u"Budget approved");
    std::string expected;
    // The expected RTF is taken from the control before the command runs, and the file must equal
    // it byte for byte.
    editor->GetNotesContainer().GetRtf(expected);
    files.QueuePath(dir.WFile("typed.rtf"));
    editor->SendMessage(WM_COMMAND, cmd::kQuickSaveAs);
    ASSERT_EQ(files.Requests().size(), 2u);
    const std::string typed = read(dir.File("typed.rtf"));
    EXPECT_EQ(typed, expected);
    EXPECT_NE(typed.find("Budget approved"), std::string::npos) << typed;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins as RTF.
    EXPECT_EQ(typed.rfind("{\\rtf", 0), 0u) << typed;
    // Writing a file is not a save: the typed text must still count as an unsaved change.
    EXPECT_TRUE(editor->IsModified()) << "Save As stores nothing";
    EXPECT_EQ(dbtest::QueryText(session.item.GetDbManager().GetConnection(),
                                "SELECT SZ_NAME FROM NOTES WHERE UID = " + std::to_string(note.GetUid())),
              "Minutes");
}

// A note stored with plain text and no rich text (as a sync or another program stores it) shows that
// text, unchanged; Save As and Print hand it on as RTF, and an unchanged save leaves it as stored.
TEST_F(NoteEditorTest, ANoteStoredAsPlainTextOnlyShowsItsTextAndHandsItOnAsRtf)
{
    const CString text(u"Milk\r\nBread and butter");
    int uid = 0;
    // Only the plain text is set; the query below confirms that the rich text column is really
    // null before anything is tested.
    CNoteEditWnd* editor = OpenStored(u"Shopping", &uid, [&](CNoteObj& note) { note.SetNotesText(text, INT_MAX); });
    const std::string where = " FROM NOTES WHERE UID = " + std::to_string(uid);
    ASSERT_EQ(Count("SELECT COUNT(*)" + where + " AND NOTES_RB IS NULL AND NOTES_TB IS NOT NULL"), 1);

    CString shown;
    editor->GetNotesContainer().m_richEdit.GetText(shown, FALSE);
    EXPECT_EQ(shown, text);
    // Putting the plain text into a rich text control must not count as an edit, or merely looking
    // at such a note would rewrite it.
    EXPECT_FALSE(editor->IsModified());

    testsupport::TempDir dir;
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter scopedFiles(files);
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher(launcher);
    files.QueuePath(dir.WFile("shopping.rtf"));
    editor->SendMessage(WM_COMMAND, cmd::kSaveAs);
    std::ifstream in(dir.File("shopping.rtf"), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved.rfind("{\\rtf", 0), 0u) << saved;
    EXPECT_NE(saved.find("Bread and butter"), std::string::npos) << saved;

    // The print job reaches the test through the host's DoPrint, which keeps the RTF it was given.
    editor->PrintItem();
    ASSERT_EQ(host.printedRtf.size(), 1u);
    EXPECT_NE(std::string(host.printedRtf[0].GetString()).find("Bread and butter"), std::string::npos);

    // A changed title stores the note with its text, still plain (it was lost before).
    Type(editor->GetGeneralPageOfNote().GetTitleField(), u" list");
    EXPECT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
    // The column is cut to its first 100 characters and cast to a VARCHAR, so that the query
    // returns plain text.
    EXPECT_EQ(dbtest::QueryText(session.item.GetDbManager().GetConnection(),
                                "SELECT CAST(SUBSTRING(NOTES_TB FROM 1 FOR 100) AS VARCHAR(100))" + where),
              "Milk\r\nBread and butter");
    // The rich text column stays null: showing, exporting and printing the note as RTF did not
    // turn the stored text into RTF.
    EXPECT_EQ(Count("SELECT COUNT(*)" + where + " AND NOTES_RB IS NULL"), 1);
}

// One letter becomes its lower-case form. Two characters, an empty text and a single digit all
// fall back to h.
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
    // The controls share this pointer to a local object, so it is set back to null before the test
    // ends.
    CRichEdit20Ctrl::SetSpellChecker(&checker);
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetFolderUid(NotesFolder());
    holder.GetObj()->SetCurrentUser(u"DBA");
    CNoteEditWnd* editor = Open(holder);
    CRichEdit20Ctrl& notes = editor->GetNotesContainer().m_richEdit;

    editor->SendMessage(WM_COMMAND, cmd::kCheckSpelling);
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text, CString(u"There is no dictionary selected."));
    // The box type also holds the buttons; the mask leaves only the icon.
    EXPECT_EQ(env.Boxes().Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));

    // Needs the English hunspell dictionary installed on the machine; the message names the
    // package to install when it is not there.
    ASSERT_EQ(checker.AddDictionary(CString(u"/usr/share/hunspell/en_US.dic"), 1), 1) << "hunspell-en-us";
    std::vector<DWORD> flagged;
    // Takes the place of the real dialog. It notes each field's flag while the check is running,
    // which could not be seen from outside, and checks that the notes come last among the fields.
    CBaseEditWnd::SetSpellingDialogRunner(
        [&](CSpellChecker& running, const std::vector<CRichEdit20Ctrl*>& fields, CWnd& frame) {
            EXPECT_EQ(&running, &checker);
            EXPECT_EQ(&frame, static_cast<CWnd*>(editor));
            EXPECT_EQ(fields.back(), &notes);
            for (CRichEdit20Ctrl* field : fields)
                flagged.push_back(field->GetFlags() & CRichEdit20Ctrl::kSpellingDialogRuns);
        });
    editor->SendMessage(WM_COMMAND, cmd::kCheckSpelling);
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u) << "a dictionary: no box";
    // Without this the loop below would pass with nothing to look at, even if the runner had never
    // been called.
    ASSERT_FALSE(flagged.empty());
    for (DWORD flag : flagged)
        EXPECT_EQ(flag, CRichEdit20Ctrl::kSpellingDialogRuns);
    EXPECT_EQ(notes.GetFlags() & CRichEdit20Ctrl::kSpellingDialogRuns, 0u) << "cleared after the dialog";

    // The last dictionary command names no installed dictionary: it cannot be loaded.
    editor->SendMessage(WM_COMMAND, cmd::kLastDictionary);
    ASSERT_EQ(env.Boxes().Boxes().size(), 2u);
    // The two blanks are as expected: the language's name belongs between them and is empty here.
    EXPECT_EQ(env.Boxes().Boxes()[1].text, CString(u"Unable to load the  language."));
    CBaseEditWnd::SetSpellingDialogRunner(nullptr);
    CRichEdit20Ctrl::SetSpellChecker(nullptr);
}

namespace {

// The function keys have consecutive codes, so F1 plus 6 is F7. The WORD type lets it stand in the
// key lists.
constexpr WORD kF7 = VK_F1 + 6;

// The main frame as far as the editors reach it: the commands they pass on.
class CCommandRecorder : public CFrameWnd {
public:
    CCommandRecorder()
    {
        // A frame normally deletes itself when its window goes; this one lives on the stack and
        // must not.
        m_bAutoDelete = FALSE;
        Create(nullptr, u"Main", WS_OVERLAPPED, RECT{0, 0, 10, 10});
    }
    ~CCommandRecorder() override
    {
        // The window is destroyed while the object is still whole, so its last messages find this
        // class and its members alive.
        if (m_hWnd)
            DestroyWindow();
    }
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // Keeps the command's id without the notification code in the high word, and answers TRUE
        // so that the command goes no further.
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// The queue run as the program's loop runs it: each message offered to its window's frames first,
// where the editor's keys become commands.
void PumpThroughFrames()
{
    testsupport::PumpAsTheProgramLoop();
}

// The keys pressed in order and let go in reverse, each event taken before the next, as the desktop
// delivers them.
void PressChord(const std::vector<WORD>& keys)
{
    for (WORD key : keys) {
        // The queue is run after every single event, so each key is translated with just the keys
        // before it held down. For Ctrl+Shift+D that is Ctrl, Shift, D down, then D, Shift, Ctrl
        // up.
        RouteKeyEvent(KeyEvent{KeyEvent::Down, key});
        PumpThroughFrames();
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        RouteKeyEvent(KeyEvent{KeyEvent::Up, *key});
        PumpThroughFrames();
    }
}

// Gives a chord a readable name, such as Ctrl+Shift+S, for the trace of a failing case.
CString ChordName(const std::vector<WORD>& keys)
{
    CString name;
    for (WORD key : keys) {
        if (!name.IsEmpty())
            name += u"+";
        switch (key) {
        case VK_CONTROL: name += u"Ctrl"; break;
        case VK_SHIFT: name += u"Shift"; break;
        case VK_INSERT: name += u"Insert"; break;
        case VK_DELETE: name += u"Delete"; break;
        case kF7: name += u"F7"; break;
        case VK_OEM_PERIOD: name += u"."; break;
        case VK_OEM_COMMA: name += u","; break;
        case VK_OEM_4: name += u"["; break;
        case VK_OEM_6: name += u"]"; break;
        // The key codes of letters and digits equal their characters, so they can be added as they
        // are.
        default: name += CString(char16_t(key)); break;
        }
    }
    return name;
}

CString ClipboardText()
{
    std::string units;
    if (!ReadClipboardBytes(CF_UNICODETEXT, units))
        return CString();
    // The bytes are UTF-16 units that end in a zero, and the string stops there. Without text on
    // the clipboard the result is empty.
    return CString(reinterpret_cast<const char16_t*>(units.data()));
}

} // namespace

// Every key of the note editor's table, pressed with the focus where a person has it (the note's text,
// the attachments list), reaches its command through the frame's translation and routing and does
// what the command does: the format keys change the selection, the clipboard keys copy, cut and paste,
// Ctrl+F opens the find dialog, Ctrl+K and Ctrl+Shift+D their dialogs, Ctrl+Shift+F goes to the main
// frame, Ctrl+P to the print job, F7 tells of a missing dictionary, Ctrl+D deletes the focused list's
// entry, Ctrl+S stores the note and Ctrl+Shift+S stores and closes.
TEST_F(NoteEditorTest, EveryKeyOfTheNoteTableDoesItsCommandThroughTheFrame)
{
    // Lives through the whole table. The Ctrl+Shift+F case compares the complete list, so a
    // command passed up by an earlier key would fail it as well.
    CCommandRecorder main;
    host.mainFrame = main.GetSafeHwnd();
    // Has no dictionary, so that F7 ends in the message box and not in a dialog.
    CSpellChecker checker;
    CRichEdit20Ctrl::SetSpellChecker(&checker);
    CDialogAnswerer answerer;
    testsupport::TempDir files;
    const std::string ticket = files.File("ticket.pdf");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is attached.
    std::ofstream(ticket) << "a ticket";

    int uid = 0;
    CNoteEditWnd* editor = OpenStored(u"Keys", &uid);
    // The last case closes the editor, after which its pointer is of no use; the handle can still
    // be asked whether its window exists.
    const HWND editorWindow = editor->GetSafeHwnd();
    ::SetForegroundWindow(editorWindow);
    CRichEditContainer& container = editor->GetNotesContainer();
    CRichEdit20Ctrl& text = container.m_richEdit;
    // The cases count on these ten characters: alpha is 0 to 5, the blank is at 5, and beta is 6
    // to 10.
    Type(text, u"alpha beta");
    auto body = [&] {
        CString all;
        text.GetText(all, FALSE);
        return all;
    };
    // Sets the focus as well as the selection, because the pressed keys go to the focused window
    // and earlier cases may have moved it.
    auto select = [&](int from, int to) {
        text.SetFocus();
        text.SendMessage(EM_SETSEL, WPARAM(from), LPARAM(to));
    };
    auto selectAll = [&] { select(0, -1); };
    auto effects = [&] {
        CHARFORMAT2W format{};
        format.cbSize = sizeof format;
        text.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format.dwEffects;
    };
    auto paragraph = [&] {
        PARAFORMAT2 format{};
        format.cbSize = sizeof format;
        text.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
        return format;
    };
    // Written by a case's prepare step and read by its check, to compare a value before and after
    // the key.
    int points = 0, indent = 0;
    CString before;
    // Only the number of the day is looked for in the inserted text, so the check does not depend
    // on the date format the dialog offers.
    const CString day = [] {
        CString d;
        d.Format(u"%d", COleDateTime::GetCurrentTime().GetDay());
        return d;
    }();

    // The order matters, because all cases work on the same note and each goes on from the state
    // left by the one before. Bullets are turned on and then off again, what is cut is pasted
    // back, the format keys come before the save that looks for bold, and the chord that closes
    // the editor is last.
    const struct {
        std::vector<WORD> keys;
        std::function<void()> prepare;
        std::function<void()> check;
    } cases[] = {
        {{VK_CONTROL, 'B'}, selectAll, [&] { EXPECT_TRUE(effects() & CFE_BOLD); }},
        {{VK_CONTROL, 'I'}, selectAll, [&] { EXPECT_TRUE(effects() & CFE_ITALIC); }},
        {{VK_CONTROL, 'U'}, selectAll, [&] { EXPECT_TRUE(effects() & CFE_UNDERLINE); }},
        {{VK_CONTROL, VK_SHIFT, VK_OEM_PERIOD}, [&] { selectAll(); points = container.SelectionPoints(); },
         [&] { EXPECT_GT(container.SelectionPoints(), points); }},
        {{VK_CONTROL, VK_SHIFT, VK_OEM_COMMA}, [&] { selectAll(); points = container.SelectionPoints(); },
         [&] { EXPECT_LT(container.SelectionPoints(), points); }},
        {{VK_CONTROL, VK_SHIFT, '8'}, selectAll, [&] { EXPECT_EQ(paragraph().wNumbering, PFN_BULLET); }},
        {{VK_CONTROL, VK_SHIFT, 'L'}, selectAll, [&] { EXPECT_EQ(paragraph().wNumbering, 0) << "bullets off again"; }},
        {{VK_CONTROL, VK_SHIFT, '7'}, selectAll, [&] { EXPECT_EQ(paragraph().wNumbering, PFN_ARABIC); }},
        {{VK_CONTROL, VK_OEM_6}, [&] { selectAll(); indent = paragraph().dxStartIndent; },
         [&] { EXPECT_GT(paragraph().dxStartIndent, indent); }},
        {{VK_CONTROL, 'T'}, [&] { selectAll(); indent = paragraph().dxStartIndent; },
         [&] { EXPECT_GT(paragraph().dxStartIndent, indent); }},
        {{VK_CONTROL, VK_OEM_4}, [&] { selectAll(); indent = paragraph().dxStartIndent; },
         [&] { EXPECT_LT(paragraph().dxStartIndent, indent); }},
        {{VK_CONTROL, VK_SHIFT, 'T'}, [&] { selectAll(); indent = paragraph().dxStartIndent; },
         [&] { EXPECT_LT(paragraph().dxStartIndent, indent); }},
        {{VK_CONTROL, 'E'}, selectAll, [&] { EXPECT_EQ(paragraph().wAlignment, PFA_CENTER); }},
        {{VK_CONTROL, 'R'}, selectAll, [&] { EXPECT_EQ(paragraph().wAlignment, PFA_RIGHT); }},
        {{VK_CONTROL, 'J'}, selectAll, [&] { EXPECT_EQ(paragraph().wAlignment, PFA_JUSTIFY); }},
        {{VK_CONTROL, 'L'}, selectAll, [&] { EXPECT_EQ(paragraph().wAlignment, PFA_LEFT); }},
        {{VK_CONTROL, 'C'}, [&] { select(0, 5); }, [&] { EXPECT_EQ(ClipboardText(), CString(u"alpha")); }},
        {{VK_CONTROL, VK_INSERT}, [&] { select(6, 10); }, [&] { EXPECT_EQ(ClipboardText(), CString(u"beta")); }},
        {{VK_CONTROL, 'X'}, [&] { select(0, 6); },
         [&] {
             // The selection 0 to 6 takes the blank along, which leaves "beta" in the note and
             // "alpha " on the clipboard. Pasting at 0 in the next case restores the full text.
             EXPECT_EQ(body(), CString(u"beta"));
             EXPECT_EQ(ClipboardText(), CString(u"alpha "));
         }},
        {{VK_CONTROL, 'V'}, [&] { select(0, 0); }, [&] { EXPECT_EQ(body(), CString(u"alpha beta")); }},
        {{VK_SHIFT, VK_DELETE}, [&] { select(5, 10); },
         [&] {
             // Here 5 to 10 takes the blank in front of the word, so Shift+Insert at 5 makes the
             // text whole again.
             EXPECT_EQ(body(), CString(u"alpha"));
             EXPECT_EQ(ClipboardText(), CString(u" beta"));
         }},
        {{VK_SHIFT, VK_INSERT}, [&] { select(5, 5); }, [&] { EXPECT_EQ(body(), CString(u"alpha beta")); }},
        {{VK_CONTROL, VK_SHIFT, 'D'},
         [&] {
             select(10, 10);
             before = body();
             // The answer is arranged before the key is pressed, since the dialog keeps control
             // until it is closed. OK accepts the format that is already chosen.
             answerer.Answer([](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
         },
         [&] {
             EXPECT_TRUE(answerer.Asked()) << "the date and time dialog";
             const CString now = body();
             EXPECT_EQ(now.Left(before.GetLength()), before);
             // The search starts where the old text ended, so a match can only lie in what was
             // inserted.
             EXPECT_NE(now.Find(day, before.GetLength()), -1) << CStringA(now).GetString();
             EXPECT_EQ(now.Right(1), CString(u" ")) << "the chosen format and one blank";
         }},
        {{VK_CONTROL, 'K'},
         [&] {
             select(0, 5);
             // Cancel closes the dialog without making a link, so the text stays as the later
             // cases expect it.
             answerer.Answer([](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
         },
         [&] { EXPECT_TRUE(answerer.Asked()) << "the hyperlink dialog"; }},
        {{VK_CONTROL, 'F'}, [&] { select(0, 5); },
         [&] {
             // The find dialog does not hold up the editor, so it is still open when the check
             // runs. It is closed here to keep it from taking the keys of the following cases.
             ASSERT_NE(container.GetFindDialog(), nullptr);
             container.GetFindDialog()->SendMessage(WM_COMMAND, IDCANCEL);
             PumpThroughFrames();
         }},
        {{VK_CONTROL, VK_SHIFT, 'F'}, [&] { select(0, 0); },
         [&] { EXPECT_EQ(main.commands, std::vector<UINT>{cmd::kAdvancedSearch}); }},
        {{kF7}, [&] { env.Boxes().Clear(); },
         [&] {
             ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
             EXPECT_EQ(env.Boxes().Boxes()[0].text, CString(u"There is no dictionary selected."));
         }},
        {{VK_CONTROL, 'P'}, [&] {},
         [&] {
             // Exactly one job with the note's own name; the host would have recorded another kind
             // of item under a placeholder.
             EXPECT_EQ(host.printed, std::vector<CString>{CString(u"Keys")});
         }},
        {{VK_CONTROL, 'D'},
         [&] {
             // Ctrl+D works on the focused list, so a file is added, the attachments page is
             // brought up, and only then does the list get the focus and its first row the
             // selection.
             auto& list = editor->GetAttachmentsPage()->GetList();
             ASSERT_EQ(list.AddFiles({files.WFile("ticket.pdf")}), 1);
             editor->SendMessage(WM_COMMAND, cmd::kAttachments);
             list.GetWindow()->SetFocus();
             list.GetWindow()->SendMessage(LB_SETCURSEL, 0);
         },
         [&] {
             EXPECT_EQ(editor->GetAttachmentsPage()->GetList().GetRowCount(), 0) << "the entry was deleted";
             // Goes back to the note's page, where the next case puts the focus into the text.
             editor->SendMessage(WM_COMMAND, cmd::kNotePage);
         }},
        {{VK_CONTROL, 'S'}, [&] { select(0, 0); },
         [&] {
             EXPECT_FALSE(editor->IsModified());
             // Read from the database and not from the editor, so the check proves that both the
             // text and its formatting were stored.
             const std::string rtf = dbtest::QueryText(session.item.GetDbManager().GetConnection(),
                                                       "SELECT NOTES_RB FROM NOTES WHERE UID = " + std::to_string(uid));
             EXPECT_NE(rtf.find("alpha beta"), std::string::npos) << rtf;
             EXPECT_NE(rtf.find("\\b"), std::string::npos) << rtf;
         }},
        {{VK_CONTROL, VK_SHIFT, 'S'}, [&] { Type(text, u" gamma"); },
         [&] {
             // With the editor gone, the database is the only place left to find the word typed
             // last.
             EXPECT_FALSE(::IsWindow(editorWindow)) << "Save & Close closed the editor";
             const std::string rtf = dbtest::QueryText(session.item.GetDbManager().GetConnection(),
                                                       "SELECT NOTES_RB FROM NOTES WHERE UID = " + std::to_string(uid));
             EXPECT_NE(rtf.find("gamma"), std::string::npos) << rtf;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(ChordName(c.keys)).GetString());
        // The cases hold references into the editor, so the test must stop if an earlier key
        // closed it.
        ASSERT_TRUE(::IsWindow(editorWindow));
        c.prepare();
        // Messages left over from the preparation are handled now, before the chord, so that they
        // are not mixed up with its effects.
        PumpThroughFrames();
        PressChord(c.keys);
        c.check();
    }
    // The list was emptied just before F7, so this covers that key and those after it, the two
    // saves included.
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u) << "only F7 asked anything";
    CRichEdit20Ctrl::SetSpellChecker(nullptr);
}
