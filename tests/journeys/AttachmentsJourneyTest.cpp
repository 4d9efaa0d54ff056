// A person keeps a file with a note in the real program (display-less, its own start-up on a fresh
// account and database): the file dropped on the note's attachments list is asked about (as a copy),
// stored with Ctrl+S; a double click on its row hands a private copy to the desktop's program (recorded,
// nothing runs); the other program writes the copy, the program's watcher notices it, the question comes
// through the hidden frame, Yes stores the changed copy, and the editor's row shows its new size.
#include "journeys/ContactSteps.h"
#include "journeys/JourneyProgram.h"
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyTrayMenu.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "platform/window/RichEditTypes.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "framework/MenuTracking.h"
#include "platform/window/KeyboardInput.h"
#include "support/items/EventTestSupport.h"
#include "ui/details/CDetailsBar.h"
#include "ui/details/CDetailsContactDlgBar.h"
#include "ui/details/CDetailsEventDlgBar.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/extensions/MainCommands.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/calendar/CMultiDayTable.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/extensions/ICanvasView.h"
#include "core/text/StringConversions.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CAttachmentOpenFiles.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/window/DataObject.h"
#include "platform/window/DropFiles.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/framework/DialogAnswerer.h"
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"
#include "ui/details/DetailsCommands.h"
#include "ui/details/CAttachmentControl.h"
#include "ui/details/CInsertLinkedItemsDlg.h"
#include "ui/details/CLinkedItemsControl.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/EditorCommands.h"
#include "ui/notes/CNoteEditWnd.h"
#include "ui/richedit/CInsertFilesQueryDlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace attachmentsjourney {
namespace {

using journey::JourneyProgram;

CNoteEditWnd* OpenNewNote(JourneyProgram& program, const char16_t* name)
{
    CItemObjMan& items = program.app.GetItemManager();
    const CString user = items.GetDbManager().GetUserName();
    CNoteObj note;
    note.SetCurrentUser(user);
    note.SetUserOwner(user);
    note.AddUser(user);
    note.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes));
    note.SetName(name);
    EXPECT_EQ(items.SaveNote(note, 0, 0), 0);
    CNewObjContainer holder(itemkind::kNote);
    holder.GetObj()->SetUid(note.GetUid());
    holder.GetObj()->SetCurrentUser(user);
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    EXPECT_EQ(items.GetItemForEdit(holder, load), 0);
    program.app.OpenItem(holder);
    program.Pump();
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CNoteEditWnd*>(editors.back());
}

// The desktop's drop: a CF_HDROP block posted as WM_DROPFILES to the window under the point that takes files.
void DropFilesOn(JourneyProgram& program, POINT screen, const std::string& path)
{
    std::u16string list = std::u16string(Utf8ToWideN(path.c_str(), -1).GetString()) + u'\0' + u'\0';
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

void DoubleClick(JourneyProgram& program, POINT screen)
{
    PointerEvent event;
    event.screen = screen;
    event.time = 5000;
    RouteInputEvent(event);
    for (int i = 0; i < 2; ++i) {
        event.kind = PointerEvent::Press;
        event.time += 60;
        RouteInputEvent(event);
        event.kind = PointerEvent::Release;
        event.time += 20;
        RouteInputEvent(event);
    }
    program.Pump();
}

// The desktop's program saves the opened copy as editors do: the new content written beside the copies'
// folder, dated later than the copy (file times may move in steps of a second), and renamed over it. The
// watcher then sees one write, whole and dated: a write followed by a separate change of the date is two
// writes to it, and a wake of the watcher between them rightly asks twice.
void SaveAsTheOtherProgram(const testsupport::TempHome& home, const std::string& copy, const std::string& content)
{
    const std::string saved = home.Dir().File("saved-by-the-other-program");
    testsupport::WriteFileBytes(saved, content);
    std::filesystem::last_write_time(saved, std::filesystem::last_write_time(copy) + std::chrono::seconds(2));
    std::filesystem::rename(saved, copy);
}

// The texts of the boxes shown, one a line, for a failure's message.
std::string BoxTexts(const CScriptedMessageBoxPresenter& boxes)
{
    std::string texts;
    for (const MessageBoxRequest& box : boxes.Boxes())
        texts += "\n" + std::string(CStringA(box.text).GetString());
    return texts;
}

// Waits for the watcher's question, pumping meanwhile; the wait ends with the first question, and its
// bound only stops a broken watcher from hanging the test.
void WaitForAQuestion(JourneyProgram& program, const CScriptedMessageBoxPresenter& boxes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (boxes.Boxes().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        program.Pump();
    }
}

// The desktop of the test's own account: xdg-open, xdg-email and xdg-mime first in PATH, each a script
// that writes down what it was handed (one argument a line) and does nothing else; xdg-mime names a
// text editor for text files and a mail program for mailto: addresses. A record is written whole beside
// its file and renamed into place, so that whoever sees the file sees every line of it.
class RecordingDesktop {
public:
    explicit RecordingDesktop(const testsupport::TempHome& home)
        : m_bin(home.Dir().File("bin")), m_opened(home.Dir().File("opened")), m_mailed(home.Dir().File("mailed")),
          m_path("PATH", m_bin + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""))
    {
        std::filesystem::create_directories(m_bin);
        Script("xdg-open", Recording(m_opened));
        Script("xdg-email", Recording(m_mailed));
        Script("xdg-mime", "case \"$2 $3\" in\n"
                           "  'filetype '*) echo text/plain ;;\n"
                           "  'default text/plain') echo org.gnome.TextEditor.desktop ;;\n"
                           "  'default x-scheme-handler/mailto') echo mail.desktop ;;\n"
                           "esac\nexit 0\n");
    }
    // What the handler was handed so far, waiting for its first record (the handler runs apart).
    std::string Opened(JourneyProgram& program) const { return WaitFor(program, m_opened); }
    std::string Mailed(JourneyProgram& program) const { return WaitFor(program, m_mailed); }

private:
    // The script's body that adds the arguments to the record file.
    static std::string Recording(const std::string& file)
    {
        return "{ cat '" + file + "' 2>/dev/null; for a in \"$@\"; do echo \"$a\"; done; } > '" + file +
               ".part' && mv -f '" + file + ".part' '" + file + "'\n";
    }
    void Script(const char* name, const std::string& body) const
    {
        const std::string file = m_bin + "/" + name;
        testsupport::WriteFileBytes(file, "#!/bin/sh\n" + body);
        ::chmod(file.c_str(), 0755);
    }
    static std::string WaitFor(JourneyProgram& program, const std::string& file)
    {
        // The bound only stops a handler that never runs from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            program.Pump();
        }
        return std::filesystem::exists(file) ? testsupport::ReadFileBytes(file) : std::string();
    }

    std::string m_bin, m_opened, m_mailed;
    testsupport::ScopedEnv m_path;
};

// A row menu is a modal loop of its own; its owner learns that it waits for input by WM_ENTERIDLE.
// The person reads the menu's items and presses the mnemonic.
WNDPROC g_rowMenuOwnerProcedure = nullptr;
WORD g_rowMenuKey = 0;
std::vector<CString> g_rowMenuItems;
LRESULT CALLBACK ReadMenuAndPressKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && g_rowMenuKey) {
        HWND menus[4]{};
        if (GetTrackedMenuWindows(menus, 4) > 0) {
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(menus[0], MN_GETHMENU, 0, 0));
            for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
                char16_t text[64]{};
                ::GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
                g_rowMenuItems.push_back(text);
            }
        }
        const WORD key = std::exchange(g_rowMenuKey, WORD(0));
        for (KeyEvent::Kind kind : {KeyEvent::Down, KeyEvent::Up})
            RouteKeyEvent(KeyEvent{kind, key, char16_t(key + ('a' - 'A'))});
    }
    return CallWindowProcW(g_rowMenuOwnerProcedure, window, message, wParam, lParam);
}

// The row's menu opened by a right click on it, its items read, the mnemonic pressed.
std::vector<CString> PickFromRowMenu(JourneyProgram& program, CWnd& table, POINT screen, WORD mnemonic)
{
    g_rowMenuItems.clear();
    g_rowMenuKey = mnemonic;
    g_rowMenuOwnerProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(table.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReadMenuAndPressKey)));
    program.RightClick(screen);
    if (::IsWindow(table.m_hWnd))
        ::SetWindowLongPtrW(table.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_rowMenuOwnerProcedure));
    EXPECT_EQ(g_rowMenuKey, 0) << "the row menu waited for its key";
    g_rowMenuKey = 0;
    return g_rowMenuItems;
}

HTREEITEM FindTreeItem(CTreeCtrl& tree, HTREEITEM from, uintptr_t data)
{
    for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemData(item) == data)
            return item;
        if (HTREEITEM found = FindTreeItem(tree, tree.GetChildItem(item), data))
            return found;
    }
    return nullptr;
}

POINT MiddleOf(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// A left click at the point: press and release without a move between them.
void PressAndRelease(JourneyProgram& program, POINT screen)
{
    PointerEvent event;
    event.kind = PointerEvent::Move;
    event.screen = screen;
    RouteInputEvent(event);
    program.Pump();
    event.kind = PointerEvent::Press;
    event.time = 9000;
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    event.time += 40;
    RouteInputEvent(event);
    program.Pump();
}

// The preview pane of the main window, once it shows something (its timer runs after a selection).
CDetailsBar* WaitForPreview(JourneyProgram& program, CMainWnd& window)
{
    auto* preview = dynamic_cast<CDetailsBar*>(window.GetDetailsBar());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (preview && !preview->IsShowing() && std::chrono::steady_clock::now() < deadline) {
        ::Sleep(20);
        program.Pump();
    }
    return preview;
}

} // namespace

TEST(AttachmentsJourney, ADroppedFileIsStoredOpenedAsACopyAndTheChangedCopyStoredBackAfterYes)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    SetWorkerCompletionPause(0);
    platform::CRecordingProcessLauncher desktop;
    desktop.onRun = [](const platform::ArgumentVector& argv, platform::ProcessResult& r) {
        r.output = argv.size() > 2 && argv[2] == "filetype" ? "text/plain\n" : "org.gnome.TextEditor.desktop\n";
        return DWORD(0);
    };
    platform::CScopedProcessLauncher scopedDesktop(desktop);
    const std::string file = home.Dir().File("minutes.txt");
    std::ofstream(file) << "Minutes of the budget review";

    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CNoteEditWnd* editor = OpenNewNote(program, u"Budget review");
    ASSERT_NE(editor, nullptr);
    editor->SendMessage(WM_COMMAND, cmd::kAttachments);
    program.Pump();
    auto* control = dynamic_cast<CAttachmentControl*>(&editor->GetAttachmentsPage()->GetList());
    ASSERT_NE(control, nullptr) << "the program's page hosts the attachment control";

    // Dropped on the list: the question, answered "as attachments".
    CDialogAnswerer answerer;
    answerer.Answer([](HWND dialog) {
        ::SendMessageW(::GetDlgItem(dialog, CInsertFilesQueryDlg::kAsLinks), BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendMessageW(::GetDlgItem(dialog, CInsertFilesQueryDlg::kAsAttachments), BM_SETCHECK, BST_CHECKED, 0);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    DropFilesOn(program, JourneyProgram::ToScreen(control->GetList(), POINT{40, 40}), file);
    ASSERT_TRUE(answerer.Asked()) << "Insert Files As";
    ASSERT_EQ(control->GetList().GetItemCount(), 1);
    ASSERT_EQ(control->GetAttachments()[0].m_type, 1) << "stored as a copy";
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    program.Pump();
    ASSERT_NE(control->GetAttachments()[0].m_uid, 0) << "stored";
    const int noteUid = editor->GetItem()->GetUid();

    // A double click on the row: the desktop's program gets a private copy.
    RECT row{};
    control->GetList().GetItemRect(0, &row, LVIR_LABEL);
    DoubleClick(program, JourneyProgram::ToScreen(control->GetList(), POINT{row.left + 10, (row.top + row.bottom) / 2}));
    std::string copy;
    for (const platform::ArgumentVector& argv : desktop.Started())
        if (argv.size() == 2 && argv[0] == "xdg-open")
            copy = argv[1];
    ASSERT_FALSE(copy.empty()) << "the copy went to the desktop";
    EXPECT_EQ(std::filesystem::path(copy).filename(), "minutes.txt");

    // The other program writes the copy; the watcher notices, and the question is answered Yes.
    boxes.Clear();
    boxes.QueueReply(IDYES);
    SaveAsTheOtherProgram(home, copy, "Minutes of the budget review, with the decisions");
    CAttachmentOpenFiles& openFiles = program.app.GetItemManager().GetOpenFiles();
    WaitForAQuestion(program, boxes);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "one question";
    EXPECT_EQ(boxes.Boxes()[0].text,
              CString(u"Attachment \"minutes.txt\" has been modified.\nDo you want to save changes to the database?"));
    EXPECT_EQ(dbtest::QueryInt(program.app.GetItemManager().GetDbManager().GetConnection(),
                               "SELECT A.SIZEI FROM ATTACHMENTS A JOIN ATTACHMENTCONTENT C ON C.UID_ATTACH = A.UID "
                               "WHERE C.UID = " + std::to_string(noteUid)),
              (long long)std::string("Minutes of the budget review, with the decisions").size());
    EXPECT_EQ(control->GetList().GetItemText(0, 2), CString(u"48 B")) << "the editor's row took the new size";
    EXPECT_EQ(openFiles.GetCount(), 1);
    editor->ResetModified();
    editor->SendMessage(WM_CLOSE);
    program.Pump();
    std::filesystem::remove(copy);
    SetWorkerCompletionPause(2000);
}

// The same person links a contact to the note through "Insert Item" (the contacts folder, a few letters
// typed, the row chosen), saves, and a double click on the linked row opens the contact in its editor
// through the program's own open-item path.
TEST(AttachmentsJourney, AContactLinkedThroughInsertItemOpensFromTheLinkedRow)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    journey::StoreContact(items, u"Ada", u"Lovelace");
    journey::StoreContact(items, u"Grace", u"Hopper");
    CNoteEditWnd* editor = OpenNewNote(program, u"Budget review");
    ASSERT_NE(editor, nullptr);
    editor->SendMessage(WM_COMMAND, cmd::kLinkedItems);
    program.Pump();
    auto* page = dynamic_cast<CCommonLinkedItemsDialogBar*>(
        CWnd::FromHandlePermanent(::GetDlgItem(editor->m_hWnd, CBaseEditWnd::kFirstPageId + 2)));
    ASSERT_NE(page, nullptr);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&page->GetList());
    ASSERT_NE(control, nullptr);

    // Insert Item: the contacts folder, "hop" typed, the one row left chosen.
    int shownAfterTyping = -1;
    CDialogAnswerer answerer;
    answerer.Answer([&](HWND window) {
        auto* dialog = dynamic_cast<CInsertLinkedItemsDlg*>(CWnd::FromHandlePermanent(window));
        if (!dialog) {
            ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        dialog->LoadFolder(items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kContacts));
        ::SetWindowTextW(dialog->GetSearchBar().GetEdit().m_hWnd, u"hop");
        shownAfterTyping = dialog->GetShownCount();
        if (CBaseVisualItem* row = dialog->GetTable().GetShownRow(0))
            row->m_state |= visualstate::kSelected;
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    control->SendMessage(WM_COMMAND, cmd::kAttachmentInsertLinks);
    program.Pump();
    ASSERT_TRUE(answerer.Asked()) << "Insert Item";
    EXPECT_EQ(shownAfterTyping, 1) << "the typed letters left one contact";
    CLinkedItemsTable& table = control->GetTable();
    ASSERT_EQ(table.GetShownRowCount(), 1);
    EXPECT_EQ(table.GetShownRow(0)->GetFieldText(fieldid::kTitleName), CString(u"Grace Hopper"));
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    program.Pump();
    EXPECT_FALSE(editor->IsModified());

    // A double click on the linked row opens the contact.
    RECT row{};
    ASSERT_TRUE(table.GetVisualItemRect(table.GetShownRow(0), row));
    const size_t before = CBaseEditWnd::GetOpenEditors().size();
    DoubleClick(program, JourneyProgram::ToScreen(table, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2}));
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    ASSERT_EQ(editors.size(), before + 1) << "the contact's editor opened";
    ASSERT_NE(editors.back()->GetItem(), nullptr);
    EXPECT_EQ(editors.back()->GetItem()->GetKind(), int(itemkind::kContact));
    EXPECT_EQ(editors.back()->GetItem()->GetUid(), table.GetShownRow(0)->m_uid);
    for (CBaseEditWnd* open : CBaseEditWnd::GetOpenEditors()) {
        open->ResetModified();
        open->SendMessage(WM_CLOSE);
    }
    program.Pump();
}

// The whole of it, as a person goes about it: a new event from the tray menu, "Budget review" typed,
// review-minutes.txt dropped on its attachments list and kept as a copy, Ctrl+S; a double click hands a private
// copy to the desktop's handler (a recording script first in PATH); that program changes the copy and
// the question is answered Yes. Then Grace Hopper is linked through "Insert Item": her contacts folder
// clicked in the tree, Ctrl+F and "hop" typed, "&Insert" chosen from her row's own menu; Save & Close. Started
// again, the day shows the event and the preview pane shows it; the event opens with the changed copy
// and the linked contact; her card in the preview pane mails through the desktop's mail program when
// her address is clicked.
TEST(AttachmentsJourney, AFileDroppedOnANewEventAndALinkedContactAreThereAfterARestartAndTheCardMails)
{
    testsupport::TempHome home;
    RecordingDesktop desktop(home);
    eventtest::ScopedZone zone{"Etc/UTC"};
    eventtest::ScopedClock clock{2030, 3, 4, 8, 0};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    SetWorkerCompletionPause(0);
    const std::string file = home.Dir().File("review-minutes.txt");
    std::ofstream(file) << "Minutes of the budget review";
    const std::string changed = "Minutes of the budget review, with the decisions";
    int eventUid = 0;
    int graceUid = 0;
    std::string copy;
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CItemObjMan& items = program.app.GetItemManager();
        journey::StoreContact(items, u"Ada", u"Lovelace", u"ada@example.org");
        graceUid = journey::StoreContact(items, u"Grace", u"Hopper", u"grace@navy.example");

        // New Event from the tray menu; the title typed.
        journey::PickFromTrayMenu(program, 'E');
        const std::vector<CBaseEditWnd*> open = CBaseEditWnd::GetOpenEditors();
        auto* editor = open.empty() ? nullptr : dynamic_cast<CEventEditWnd*>(open.back());
        ASSERT_NE(editor, nullptr) << "New Event opened its editor";
        ::SetForegroundWindow(editor->GetSafeHwnd());
        program.Pump();
        RECT subject;
        editor->GetEventPage().Subject().GetWindowRect(&subject);
        program.Click(MiddleOf(subject));
        program.Type(u"Budget review");

        // The file dropped on the attachments page, kept as a copy, saved with Ctrl+S.
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kAttachments));
        auto* attachments = dynamic_cast<CAttachmentControl*>(&editor->GetAttachmentsPage()->GetList());
        ASSERT_NE(attachments, nullptr);
        CDialogAnswerer answerer;
        answerer.Answer([](HWND dialog) {
            ::SendMessageW(::GetDlgItem(dialog, CInsertFilesQueryDlg::kAsLinks), BM_SETCHECK, BST_UNCHECKED, 0);
            ::SendMessageW(::GetDlgItem(dialog, CInsertFilesQueryDlg::kAsAttachments), BM_SETCHECK, BST_CHECKED, 0);
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        DropFilesOn(program, JourneyProgram::ToScreen(attachments->GetList(), POINT{40, 40}), file);
        ASSERT_TRUE(answerer.Asked()) << "Insert Files As";
        ASSERT_EQ(attachments->GetList().GetItemCount(), 1);
        program.Chord(VK_CONTROL, 'S');
        ASSERT_NE(editor->GetItem()->GetUid(), 0) << "Ctrl+S stored the event";
        eventUid = editor->GetItem()->GetUid();
        ASSERT_NE(attachments->GetAttachments()[0].m_uid, 0) << "the copy stored with it";

        // A double click on the row: the desktop's handler is handed a private copy of it.
        RECT row{};
        attachments->GetList().GetItemRect(0, &row, LVIR_LABEL);
        DoubleClick(program, JourneyProgram::ToScreen(attachments->GetList(), POINT{row.left + 10, (row.top + row.bottom) / 2}));
        const std::string opened = desktop.Opened(program);
        ASSERT_FALSE(opened.empty()) << "xdg-open was run";
        copy = opened.substr(0, opened.find('\n'));
        // The copies' folder is the user's, shared with whatever else runs: a taken name is numbered.
        const std::string copyName = std::filesystem::path(copy).filename().string();
        EXPECT_EQ(copyName.rfind("review-minutes", 0), 0u) << copyName;
        EXPECT_EQ(testsupport::ReadFileBytes(copy), "Minutes of the budget review");
        EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << "the copy is the user's alone";

        // The handler's program changes the copy; Yes stores it.
        boxes.Clear();
        boxes.QueueReply(IDYES);
        SaveAsTheOtherProgram(home, copy, changed);
        WaitForAQuestion(program, boxes);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << "one question";
        EXPECT_EQ(boxes.Boxes()[0].text, CString(("Attachment \"" + copyName +
                                                  "\" has been modified.\nDo you want to save changes to the database?")
                                                     .c_str()));

        // Grace Hopper linked through "Insert Item", chosen from her row's own menu.
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kLinkedItems));
        auto* page = dynamic_cast<CCommonLinkedItemsDialogBar*>(
            CWnd::FromHandlePermanent(::GetDlgItem(editor->m_hWnd, CBaseEditWnd::kFirstPageId + 2)));
        ASSERT_NE(page, nullptr);
        auto* links = dynamic_cast<CLinkedItemsControl*>(&page->GetList());
        ASSERT_NE(links, nullptr);
        std::vector<CString> rowMenu;
        int shownAfterTyping = -1;
        CDialogAnswerer chooser;
        chooser.Answer([&](HWND window) {
            auto* dialog = dynamic_cast<CInsertLinkedItemsDlg*>(CWnd::FromHandlePermanent(window));
            if (!dialog) {
                ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            CTreeCtrl& tree = dialog->GetFolderTree();
            const uintptr_t contacts = uintptr_t(items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kContacts));
            HTREEITEM node = FindTreeItem(tree, tree.GetRootItem(), contacts);
            ASSERT_TRUE(node) << "the contacts folder in the tree";
            RECT label{};
            tree.GetItemRect(node, &label, TRUE);
            program.Click(JourneyProgram::ToScreen(tree, MiddleOf(label)));
            // From the tree, Ctrl+F reaches the search field.
            program.Chord(VK_CONTROL, 'F');
            EXPECT_EQ(::GetFocus(), dialog->GetSearchBar().GetEdit().m_hWnd) << "Ctrl+F reaches the search bar's field";
            program.Type(u"hop");
            shownAfterTyping = dialog->GetShownCount();
            CLinkedItemsTable& table = dialog->GetTable();
            RECT found{};
            ASSERT_TRUE(table.GetShownRow(0) && table.GetVisualItemRect(table.GetShownRow(0), found));
            rowMenu = PickFromRowMenu(program, table, JourneyProgram::ToScreen(table, MiddleOf(found)), 'I');
        });
        links->SendMessage(WM_COMMAND, cmd::kAttachmentInsertLinks);
        program.Pump();
        ASSERT_TRUE(chooser.Asked()) << "Insert Item";
        EXPECT_EQ(shownAfterTyping, 1) << "the typed letters left one contact";
        EXPECT_EQ(rowMenu, std::vector<CString>{u"&Insert"}) << "the dialog's own row menu";
        ASSERT_EQ(links->GetTable().GetShownRowCount(), 1) << "\"&Insert\" chose her row";
        EXPECT_EQ(links->GetTable().GetShownRow(0)->m_uid, graceUid);
        EXPECT_TRUE(editor->IsModified()) << "the new link is a change to save";
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kSaveAndClose));
        EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty()) << "Save & Close";
        EXPECT_EQ(boxes.Boxes().size(), 1u) << "the copy it stored back is no change made elsewhere: "
                                            << BoxTexts(boxes);
    }
    std::filesystem::remove(copy);

    // Started again.
    JourneyProgram again;
    ASSERT_TRUE(again.started);
    CMainWnd* window = again.OpenFromTray();
    ASSERT_NE(window, nullptr);
    ::SetForegroundWindow(window->GetSafeHwnd());
    again.Pump();
    again.Chord(VK_CONTROL, '1');
    ASSERT_TRUE(again.ClickRibbon(*window, cmd::kDayView));
    if (!dynamic_cast<CDetailsBar*>(window->GetDetailsBar())->GetPane()->IsWindowVisible())
        again.Chord(0, VK_F3);
    CMultiDayTable* day = journey::ShownDaysTable(*window);
    ASSERT_NE(day, nullptr);
    int index = -1;
    for (int i = 0; i < day->GetVisualItemCount() && index < 0; ++i)
        if (auto* item = dynamic_cast<CCalendarVisualItem*>(day->GetVisualItem(i)); item && item->m_uid == eventUid)
            index = i;
    ASSERT_GE(index, 0) << "the day shows the event";
    RECT block{};
    day->GetItemRect(index, block);
    again.Click(JourneyProgram::ToScreen(*day, MiddleOf(block)));
    CDetailsBar* preview = WaitForPreview(again, *window);
    ASSERT_TRUE(preview && preview->IsShowing()) << "the preview pane shows the event";
    ASSERT_NE(dynamic_cast<CDetailsEventDlgBar*>(preview->GetDialog()), nullptr);
    EXPECT_EQ(preview->GetDialog()->GetControlText(CDetailsBaseDlgBar::kTitleId), CString(u"Budget review"));

    // The event opened from the day: the changed copy and the linked contact.
    again.Chord(0, VK_RETURN);
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    ASSERT_EQ(editors.size(), 1u) << "Enter opened the event";
    auto* editor = dynamic_cast<CEventEditWnd*>(editors[0]);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetRibbonBar()->FindByID(cmd::kAttachments)->GetText(), CString(u"Attachments (1)"));
    EXPECT_EQ(dbtest::QueryInt(again.app.GetItemManager().GetDbManager().GetConnection(),
                               "SELECT COUNT(*) FROM LINKEDITEMS WHERE UID = " + std::to_string(eventUid) +
                                   " AND UIDR = " + std::to_string(graceUid)),
              1LL)
        << "the link was stored";
    EXPECT_EQ(editor->GetRibbonBar()->FindByID(cmd::kLinkedItems)->GetText(), CString(u"Linked Items (1)"));
    EXPECT_EQ(dbtest::QueryInt(again.app.GetItemManager().GetDbManager().GetConnection(),
                               "SELECT A.SIZEI FROM ATTACHMENTS A JOIN ATTACHMENTCONTENT C ON C.UID_ATTACH = A.UID "
                               "WHERE C.UID = " + std::to_string(eventUid)),
              (long long)changed.size())
        << "the changed copy was stored";
    editor->SendMessage(WM_CLOSE);
    again.Pump();

    // Grace Hopper's card in the preview pane: her address clicked goes to the mail program.
    again.Chord(VK_CONTROL, '2');
    ASSERT_EQ(window->GetActiveSection(), section::kContacts);
    auto* view = journey::ActiveViewWnd(*window);
    CBaseTable* contacts = view ? view->GetActiveTable() : nullptr;
    ASSERT_NE(contacts, nullptr);
    int grace = -1;
    for (int i = 0; i < contacts->GetVisualItemCount() && grace < 0; ++i)
        if (contacts->GetVisualItem(i)->m_uid == graceUid)
            grace = i;
    ASSERT_GE(grace, 0) << "the contacts list shows her";
    RECT card{};
    contacts->GetItemRect(grace, card);
    again.Click(JourneyProgram::ToScreen(*contacts, POINT{card.left + 12, card.top + 6}));
    const auto contactDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(preview->IsShowing() && dynamic_cast<CDetailsContactDlgBar*>(preview->GetDialog())) &&
           std::chrono::steady_clock::now() < contactDeadline) {
        ::Sleep(20);
        again.Pump();
    }
    auto* details = dynamic_cast<CDetailsContactDlgBar*>(preview->GetDialog());
    ASSERT_NE(details, nullptr) << "the preview pane shows the contact";
    auto* cardText = dynamic_cast<CRichEdit20Ctrl*>(CWnd::FromHandlePermanent(::GetDlgItem(details->m_hWnd, CDetailsContactDlgBar::kCardId)));
    ASSERT_NE(cardText, nullptr);
    CString text;
    cardText->GetWindowText(text);
    const int at = text.Find(u"grace@navy.example");
    ASSERT_GE(at, 0) << CStringA(text).GetString();
    POINTL where{};
    ::SendMessageW(cardText->m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&where), at + 3);
    PressAndRelease(again, JourneyProgram::ToScreen(*cardText, POINT{where.x + 2, where.y + 4}));
    const std::string mailed = desktop.Mailed(again);
    EXPECT_EQ(mailed, "mailto:grace@navy.example\n") << "the mail program got her address";
    SetWorkerCompletionPause(2000);
}

} // namespace attachmentsjourney
