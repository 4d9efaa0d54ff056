// A person writes notes in the real program (its own start-up on a fresh account and database,
// display-less): New Note from the tray menu, a title and a bulleted list with a bold word typed, Esc
// and Yes stores it; a second note is closed with No; started again, the database holds the first only,
// which opens again showing what was typed. Then the note's text as a person writes it: "Grüße ж 😀"
// through the input method, a word made bold, a link by Ctrl+K, a 3 × 2 table from the ribbon, a word
// found, the table undone; the stored RTF holds the rest and is written the same a second time.
#include "journeys/JourneyProgram.h"
#include "journeys/JourneyTrayMenu.h"
#include "app/CMainFrame.h"
#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "itemman/CItemObjMan.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "framework/DialogManager.h"
#include "framework/FindReplace.h"
#include "framework/MenuTracking.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/notes/CNoteEditWnd.h"
#include "ui/richedit/CInsertHyperlinkDlg.h"
#include "ui/richedit/CInsertTableDlg.h"
#include "ui/richedit/RichEditCommands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using journey::JourneyProgram;
using journey::PickFromTrayMenu;

void ControlShift(JourneyProgram& program, WORD key)
{
    RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_CONTROL});
    program.Chord(VK_SHIFT, key);
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_CONTROL});
    program.Pump();
}

CNoteEditWnd* NewestNoteEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CNoteEditWnd*>(editors.back());
}

std::string NoteNames(JourneyProgram& program)
{
    std::string names;
    for (const auto& row : dbtest::QueryRows(program.app.GetItemManager().GetDbManager().GetConnection(),
                                             "SELECT SZ_NAME FROM NOTES ORDER BY SZ_NAME", 1))
        names += (names.empty() ? "" : "|") + row[0];
    return names;
}

// Text the input method commits: one WM_CHAR per UTF-16 unit to the focus window, as the desktop sends it.
void Commit(JourneyProgram& program, const char16_t* text)
{
    for (const char16_t* c = text; *c; ++c)
        ::PostMessageW(::GetFocus(), WM_CHAR, WPARAM(*c), 1);
    program.Pump();
}

// A modal dialog's answer: the fields filled and OK pressed from a timer, while the dialog waits.
std::vector<std::pair<int, const char16_t*>> g_fields;
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ::GetActiveWindow();
    if (!dialog || !::GetDlgItem(dialog, g_fields.front().first))
        return;
    KillTimer(nullptr, timer);
    for (const auto& [id, text] : g_fields)
        ::SetDlgItemTextW(dialog, id, text);
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

void AnswerNextDialog(std::vector<std::pair<int, const char16_t*>> fields)
{
    g_fields = std::move(fields);
    SetTimer(nullptr, 0, 20, AnswerDialog);
}

// Clicks the editor's ribbon button of the command, on the tab that holds it.
bool ClickEditorRibbon(JourneyProgram& program, CNoteEditWnd& editor, UINT command)
{
    CMFCRibbonBar* ribbon = editor.GetRibbonBar();
    for (int i = 0; ribbon && i < ribbon->GetCategoryCount(); ++i) {
        CMFCRibbonCategory* category = ribbon->GetCategory(i);
        CMFCRibbonBaseElement* button = category->IsVisible() ? category->FindByID(command) : nullptr;
        if (!button)
            continue;
        if (ribbon->GetActiveCategory() != category)
            program.Click(JourneyProgram::ToScreen(*ribbon, category->GetTab().GetRect().CenterPoint()));
        program.Click(JourneyProgram::ToScreen(*ribbon, button->GetRect().CenterPoint()));
        return true;
    }
    return false;
}

std::string StoredRtf(JourneyProgram& program, const std::string& name)
{
    return dbtest::QueryText(program.app.GetItemManager().GetDbManager().GetConnection(),
                             "SELECT NOTES_RB FROM NOTES WHERE SZ_NAME = '" + name + "'");
}

} // namespace

TEST(NoteEditorJourney, ANoteWrittenFromTheTrayIsStoredAndASecondOneDropped)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    SetWorkerCompletionPause(0);
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);

        // New Note from the tray; the editor opens with the caret in the title.
        PickFromTrayMenu(program, 'N');
        CNoteEditWnd* editor = NewestNoteEditor();
        ASSERT_NE(editor, nullptr) << "New Note opened its editor";
        ::SetForegroundWindow(editor->GetSafeHwnd());
        editor->SetDefaultFocus();
        program.Pump();
        CString title;
        editor->GetWindowText(title);
        EXPECT_EQ(title, CString(u"Untitled - Note"));
        program.Type(u"Trip plan");

        // Into the text: a bulleted list with a bold word.
        CRichEdit20Ctrl& text = editor->GetNotesContainer().m_richEdit;
        program.Click(JourneyProgram::ToScreen(text, POINT{20, 10}));
        EXPECT_EQ(::GetFocus(), text.GetSafeHwnd());
        ControlShift(program, 'L'); // bullets
        program.Type(u"Tickets passport");
        ControlShift(program, VK_LEFT); // the last word selected
        program.Chord(VK_CONTROL, 'B');
        program.Chord(0, VK_END);
        program.Chord(0, VK_RETURN);
        program.Type(u"Camera");
        EXPECT_TRUE(editor->IsModified());

        // Esc asks whether to save; Yes stores the note and the editor closes.
        const HWND first = editor->GetSafeHwnd();
        boxes.QueueReply(IDYES);
        program.Chord(0, VK_ESCAPE);
        program.Pump();
        ASSERT_FALSE(boxes.Boxes().empty());
        EXPECT_EQ(boxes.Boxes().back().text, CString(u"Do you want to save changes?"));
        EXPECT_FALSE(::IsWindow(first)) << "saved and closed";
        EXPECT_EQ(NoteNames(program), "Trip plan");

        // A second note, typed and closed with No: nothing is stored.
        PickFromTrayMenu(program, 'N');
        editor = NewestNoteEditor();
        ASSERT_NE(editor, nullptr);
        ::SetForegroundWindow(editor->GetSafeHwnd());
        editor->SetDefaultFocus();
        program.Pump();
        program.Type(u"Scratch");
        const HWND second = editor->GetSafeHwnd();
        boxes.QueueReply(IDNO);
        program.Chord(0, VK_ESCAPE);
        program.Pump();
        EXPECT_FALSE(::IsWindow(second));
        EXPECT_EQ(NoteNames(program), "Trip plan");
    }

    // Started again: the first note is there and opens showing its list and the bold word.
    JourneyProgram again;
    ASSERT_TRUE(again.started);
    EXPECT_EQ(NoteNames(again), "Trip plan");
    CItemObjMan& items = again.app.GetItemManager();
    const int uid = int(dbtest::QueryInt(items.GetDbManager().GetConnection(), "SELECT UID FROM NOTES"));
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetUid(uid);
    holder.GetObj()->SetCurrentUser(items.GetDbManager().GetUserName());
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    ASSERT_EQ(items.GetItemForEdit(holder, load), 0);
    const std::string rtf = holder.GetNote()->GetNotesRtf().GetString();
    EXPECT_NE(rtf.find("\\b passport"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("pntext"), std::string::npos) << "the list's bullets: " << rtf;
    again.app.OpenItem(holder);
    CNoteEditWnd* reopened = NewestNoteEditor();
    ASSERT_NE(reopened, nullptr);
    CString title, body;
    reopened->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Trip plan - Note"));
    reopened->GetNotesContainer().m_richEdit.GetText(body, FALSE);
    EXPECT_NE(body.Find(u"Tickets passport"), -1);
    EXPECT_NE(body.Find(u"Camera"), -1);
    EXPECT_FALSE(reopened->IsModified());
    reopened->SendMessage(WM_CLOSE);
    EXPECT_TRUE(boxes.Boxes().size() == 2u) << "an unchanged note closes without asking";
    SetWorkerCompletionPause(2000);
}

TEST(NoteEditorJourney, RichTextTypedFormattedLinkedAndATableUndone)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    PickFromTrayMenu(program, 'N');
    CNoteEditWnd* editor = NewestNoteEditor();
    ASSERT_NE(editor, nullptr);
    ::SetForegroundWindow(editor->GetSafeHwnd());
    editor->SetDefaultFocus();
    program.Pump();
    program.Type(u"Greetings");
    CRichEdit20Ctrl& text = editor->GetNotesContainer().m_richEdit;
    program.Click(JourneyProgram::ToScreen(text, POINT{20, 10}));
    ASSERT_EQ(::GetFocus(), text.GetSafeHwnd());

    // Typed through the input method; the last word made bold.
    Commit(program, u"Gr\u00FC\u00DFe \u0436 \U0001F600 from Lisbon");
    ControlShift(program, VK_LEFT);
    program.Chord(VK_CONTROL, 'B');
    program.Chord(0, VK_END);

    // A link by Ctrl+K over the words selected, its address typed into the dialog.
    Commit(program, u" see the tram");
    ControlShift(program, VK_LEFT);
    ControlShift(program, VK_LEFT);
    AnswerNextDialog({{CInsertHyperlinkDlg::kTextEdit, u"the tram"}, {CInsertHyperlinkDlg::kAddressEdit, u"https://example.org/tram"}});
    program.Chord(VK_CONTROL, 'K');
    program.Chord(0, VK_END);

    // A table of 3 columns and 2 rows from the ribbon.
    program.Chord(0, VK_RETURN);
    AnswerNextDialog({{CInsertTableDlg::kColumnsEdit, u"3"}, {CInsertTableDlg::kRowsEdit, u"2"}});
    ASSERT_TRUE(ClickEditorRibbon(program, *editor, cmd::kInsertTable));
    std::string withTable;
    editor->GetNotesContainer().GetRtf(withTable);
    EXPECT_NE(withTable.find("\\trowd"), std::string::npos) << "the table is in";

    // "tram" found from the find dialog: the selection is on it.
    program.Chord(VK_CONTROL, 'F');
    HWND find = ::GetActiveWindow();
    ASSERT_NE(::GetDlgItem(find, AFX_IDC_FIND_WHAT), nullptr) << "the find dialog is up";
    ::SetDlgItemTextW(find, AFX_IDC_FIND_WHAT, u"Lisbon");
    ::SendMessageW(find, WM_COMMAND, IDOK, 0);
    program.Pump();
    CString found;
    text.GetText(found, TRUE);
    EXPECT_EQ(found, CString(u"Lisbon"));
    ::SendMessageW(find, WM_CLOSE, 0, 0);
    program.Pump();

    // The table undone by Ctrl+Z in the text.
    text.SetFocus();
    program.Chord(VK_CONTROL, 'Z');
    std::string undone;
    editor->GetNotesContainer().GetRtf(undone);
    EXPECT_EQ(undone.find("\\trowd"), std::string::npos) << "the table is gone";

    // Save & Close (Ctrl+Shift+S); the stored text holds the rest.
    ControlShift(program, 'S');
    EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty());
    const std::string stored = StoredRtf(program, "Greetings");
    EXPECT_NE(stored.find("\\b Lisbon"), std::string::npos) << stored;
    EXPECT_NE(stored.find("HYPERLINK \"https://example.org/tram\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\\u1078?"), std::string::npos) << "the Cyrillic letter: " << stored;
    EXPECT_EQ(stored.find("\\trowd"), std::string::npos);

    // Opened again and saved once more: the same bytes.
    CItemObjMan& items = program.app.GetItemManager();
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetUid(int(dbtest::QueryInt(items.GetDbManager().GetConnection(), "SELECT UID FROM NOTES")));
    holder.GetObj()->SetCurrentUser(items.GetDbManager().GetUserName());
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    ASSERT_EQ(items.GetItemForEdit(holder, load), 0);
    program.app.OpenItem(holder);
    CNoteEditWnd* again = NewestNoteEditor();
    ASSERT_NE(again, nullptr);
    CString body;
    again->GetNotesContainer().m_richEdit.GetText(body, FALSE);
    EXPECT_NE(body.Find(u"Gr\u00FC\u00DFe \u0436 \U0001F600 from Lisbon"), -1);
    again->GetNotesContainer().m_richEdit.SendMessage(EM_SETMODIFY, TRUE); // written again from the control
    ASSERT_EQ(again->SaveItem(), EditorSaveOutcome::Stored);
    EXPECT_EQ(StoredRtf(program, "Greetings"), stored) << "a second write changes nothing";
    again->SendMessage(WM_CLOSE);
    SetWorkerCompletionPause(2000);
}

// Ctrl+Shift+N in the main window, whatever section is shown: a new note in the notes' default folder.
TEST(NoteEditorJourney, ControlShiftNInTheMainWindowOpensANewNote)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Pump();
    ASSERT_EQ(window->GetActiveSection(), section::kCalendar);

    ControlShift(program, 'N');
    CNoteEditWnd* editor = NewestNoteEditor();
    ASSERT_NE(editor, nullptr) << "Ctrl+Shift+N opened a note";
    CString title;
    editor->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Untitled - Note"));
    CItemObjMan& items = program.app.GetItemManager();
    EXPECT_EQ(editor->GetItem()->GetFolderUid(), items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes));
    const HWND opened = editor->GetSafeHwnd();
    editor->SendMessage(WM_CLOSE);
    program.Pump();
    EXPECT_FALSE(::IsWindow(opened)) << "an untouched new note closes without asking";
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(NoteNames(program), "");
    SetWorkerCompletionPause(2000);
}
