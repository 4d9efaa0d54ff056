// A person keeps a file with a note in the real program (display-less, its own start-up on a fresh
// account and database): the file dropped on the note's attachments list is asked about (as a copy),
// stored with Ctrl+S; a double click on its row hands a private copy to the desktop's program (recorded,
// nothing runs); the other program writes the copy, the program's watcher notices it, the question comes
// through the hidden frame, Yes stores the changed copy, and the editor's row shows its new size.
#include "journeys/JourneyProgram.h"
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
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ofstream(copy, std::ios::trunc) << "Minutes of the budget review, with the decisions";
    std::filesystem::last_write_time(copy, std::filesystem::last_write_time(copy) + std::chrono::seconds(2));
    CAttachmentOpenFiles& openFiles = program.app.GetItemManager().GetOpenFiles();
    for (int i = 0; i < 100 && boxes.Boxes().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        program.Pump();
    }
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
    const CString user = items.GetDbManager().GetUserName();
    for (const char16_t* last : {u"Lovelace", u"Hopper"}) {
        CContactObj contact;
        contact.SetCurrentUser(user);
        contact.SetUserOwner(user);
        contact.AddUser(user);
        contact.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kContacts));
        contact.SetFieldText(contactslot::kFirstName, last == CString(u"Hopper") ? u"Grace" : u"Ada");
        contact.SetFieldText(contactslot::kLastName, last);
        ASSERT_EQ(items.SaveContact(contact, 0, 0), 0);
    }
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
        ::SetWindowTextW(::GetDlgItem(window, CInsertLinkedItemsDlg::kSearch), u"hop");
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

} // namespace attachmentsjourney
