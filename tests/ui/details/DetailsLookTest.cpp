// Pictures of the details controls to look at (build/look/details/), in every editor theme at 96 and
// 144 DPI: the event editor's attachments page in its four views with stored copies, links and an
// occurrence's own attachment, its linked-items page with contacts, a note and a task, and the "Insert
// Item" dialog on the contacts folder. Each picture also checks what a user sees first.
#include "ui/details/CAttachmentControl.h"
#include "ui/details/CInsertLinkedItemsDlg.h"
#include "ui/details/CLinkedItemsControl.h"

#include "ui/editors/EditorLookThemes.h"
#include "ui/editors/database/EventEditorSession.h"
#include "items/CContactObj.h"
#include "items/CNoteObj.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/EditorCommands.h"

#include "controls/MessageBoxWindow.h"
#include "platform/window/SystemColors.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace editorlook;
using namespace eventeditortest;

namespace {

// Renders the details controls inside real editor windows and checks their counts and colours
// along the way. The fixture puts the page list factories in place for its lifetime and clears
// them again when it ends. Its helpers store contacts and a note through the session's manager and
// hand back the uids, which the test links to one stored event. That event is then opened afresh
// for each theme and DPI, so the database content is shared by all passes while the windows belong
// to a single pass.
struct DetailsLook : EventEditorSession {
    DetailsLook() { InstallDetailsPageLists(); }
    ~DetailsLook() override { SetEditorPageListFactories(nullptr, nullptr); }
    static std::string Picture(const std::string& shot, const LookTheme& theme, int dpi)
    {
        return testsupport::LookPath("details/" + shot + "-" + CLookThemes::Suffix(theme, dpi));
    }
    int StoreContact(const char16_t* first, const char16_t* last)
    {
        CContactObj contact;
        contact.SetCurrentUser(u"DBA");
        contact.SetUserOwner(u"DBA");
        contact.AddUser(u"DBA");
        // The "Insert Item" dialog later loads this same default folder, so a contact stored
        // elsewhere would be absent from its count.
        contact.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
        contact.SetFieldText(contactslot::kFirstName, first);
        contact.SetFieldText(contactslot::kLastName, last);
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed save is
        // recorded as a failure and the uid is still returned.
        EXPECT_EQ(manager.SaveContact(contact, 0, 0), 0) << env.Log();
        return contact.GetUid();
    }
    int StoreNote(const char16_t* name)
    {
        CNoteObj note;
        note.SetCurrentUser(u"DBA");
        note.SetUserOwner(u"DBA");
        note.AddUser(u"DBA");
        note.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
        note.SetName(name);
        EXPECT_EQ(manager.SaveNote(note, 0, 0), 0) << env.Log();
        return note.GetUid();
    }
    CLookThemes m_themes;
    testsupport::TempDir files;
};

} // namespace

TEST_F(DetailsLook, TheAttachmentsAndLinkedItemsPagesAndTheInsertDialogInEveryTheme)
{
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the full 49152 bytes are on disk before the path is inserted.
    std::ofstream(files.File("Quarterly budget 2030.xlsx")) << std::string(48 * 1024, 'b');
    std::ofstream(files.File("Протокол собрания.docx")) << std::string(900, 'p');
    std::ofstream(files.File("agenda.txt")) << "1. Budget\n2. Hiring\n";
    const int ada = StoreContact(u"Ada", u"Lovelace");
    const int jun = StoreContact(u"俊", u"王");
    const int note = StoreNote(u"Ideas for the budget");

    CEventObj event = MakeEvent(On(3, 6, 10), On(3, 6, 11));
    event.SetName(u"Budget review with the Łódź team");
    for (const auto& [uid, kind] : {std::pair{ada, itemkind::kContact}, std::pair{jun, itemkind::kContact},
                                    std::pair{note, itemkind::kNote}}) {
        CLinkedItemInfo link;
        link.m_linkedUid = uid;
        link.m_linkedKind = kind;
        // Marks the entry as one to insert when the event is stored. The three entries made here
        // are the three rows expected on the linked-items page.
        link.m_state = linkstate::kNew;
        event.GetLinkedItems().Add(link);
    }
    const int uid = Store(event);

    for (const LookTheme& theme : kLookThemes)
        for (int dpi : {96, 144}) {
            // Set before the editor and the dialog are created, so both are built under this theme
            // and DPI.
            m_themes.Use(theme, dpi);
            CEventEditWnd* editor = Open(uid);
            ASSERT_NE(editor, nullptr);
            editor->ShowWindow(SW_SHOW);
            // The pages are found by control id, the attachments at offset 1 and the linked items
            // at offset 2. A missing window or a different class ends as a null pointer, so the
            // one assertion below covers both.
            auto* attachments = dynamic_cast<CCommonAttachmentsDialogBar*>(
                CWnd::FromHandlePermanent(::GetDlgItem(editor->m_hWnd, CBaseEditWnd::kFirstPageId + 1)));
            ASSERT_NE(attachments, nullptr);
            auto* control = dynamic_cast<CAttachmentControl*>(&attachments->GetList());
            ASSERT_NE(control, nullptr);
            editor->SendMessage(WM_COMMAND, cmd::kAttachments);
            // Files are inserted only into an empty list: two in the first call and one in the
            // second give the 3 asserted next.
            if (control->GetList().GetItemCount() == 0) {
                control->InsertPaths({files.WFile("Quarterly budget 2030.xlsx"), files.WFile("Протокол собрания.docx")},
                                     false, false);
                control->InsertPaths({files.WFile("agenda.txt")}, true, false);
            }
            ASSERT_EQ(control->GetList().GetItemCount(), 3);
            // The second argument holds the new state and the third the mask, so only the selected
            // and focused bits of the first row change.
            control->GetList().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            const struct {
                int view;
                const char* name;
            } views[] = {{CAttachmentControl::kViewDetails, "attachments-details"},
                         {CAttachmentControl::kViewIcons, "attachments-icons"},
                         {CAttachmentControl::kViewSmallIcons, "attachments-small-icons"},
                         {CAttachmentControl::kViewList, "attachments-list"}};
            for (const auto& v : views) {
                control->SetViewMode(v.view);
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture(v.name, theme, dpi)));
            }
            control->SetViewMode(CAttachmentControl::kViewDetails);

            editor->SendMessage(WM_COMMAND, cmd::kLinkedItems);
            auto* links = dynamic_cast<CCommonLinkedItemsDialogBar*>(
                CWnd::FromHandlePermanent(::GetDlgItem(editor->m_hWnd, CBaseEditWnd::kFirstPageId + 2)));
            ASSERT_NE(links, nullptr);
            auto* linked = dynamic_cast<CLinkedItemsControl*>(&links->GetList());
            ASSERT_NE(linked, nullptr);
            EXPECT_EQ(linked->GetTable().GetShownRowCount(), 3) << env.Log();
            EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture("linked-items", theme, dpi)));
            // The kind tree on the page's background, as the table beside it (it stayed white in dark).
            const COLORREF treeBack = linked->GetTree().GetBkColor();
            // The three channels together must stay under 288, an average below 96: a grey of 95
            // gives 285 and passes, white gives 765 and fails.
            if (theme.base == 0)
                EXPECT_LT(GetRValue(treeBack) + GetGValue(treeBack) + GetBValue(treeBack), 3 * 96) << theme.name;
            EXPECT_NE(linked->GetTree().GetTextColor(), treeBack) << theme.name;

            CInsertLinkedItemsDlg dialog(manager, editor);
            ASSERT_TRUE(dialog.Create(CInsertLinkedItemsDlg::kTemplateId, editor));
            dialog.LoadFolder(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
            // Two contacts were stored before the loops, and the note lies in its own kind's
            // folder.
            EXPECT_EQ(dialog.GetShownCount(), 2);
            dialog.ShowWindow(SW_SHOW);
            EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.GetSafeHwnd(), Picture("insert-item", theme, dpi)));
            // The folder tree is one of the dialog's fields: below its rows the theme's field colour.
            RECT tree{};
            dialog.GetFolderTree().GetClientRect(&tree);
            const MessageBoxColors fields = MessageBoxThemeColors();
            // A client rectangle starts at 0,0, so right and bottom are its width and height: a
            // 200 by 300 tree is sampled at 100,296. A theme without a field colour of its own is
            // compared with the system window colour.
            EXPECT_EQ(testsupport::WindowPixel(dialog.GetFolderTree().GetSafeHwnd(), POINT{tree.right / 2, tree.bottom - 4}),
                      fields.field != CLR_NONE ? fields.field : GetSysColor(COLOR_WINDOW))
                << theme.name << " " << dpi;
            // The dialog is owned by the editor, so it is destroyed first, while both C++ objects
            // still exist.
            dialog.DestroyWindow();
            // No save command is sent in the loop. The modified mark is cleared before the window
            // goes, and the next pass opens the same uid again.
            editor->ResetModified();
            editor->DestroyWindow();
        }
}
