// The editor pages: the page base's modified state, the attachments page (its rows, the ribbon's count,
// read-only items, Esc in the list) and the linked-items page, which fills its rows only when shown.
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"

#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageCore.h"
#include "support/TestSupport.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/editors/EditorCommands.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A frame with a ribbon that carries the two page buttons, and the two pages over it.
class PagesHost : public CBaseEditWnd {
public:
    // Puts both page buttons on one panel. The pages write their counts into these buttons'
    // labels, and the tests find the buttons again by command id. A ribbon bar that can't be made
    // ends the creation with FALSE.
    BOOL CreateRibbon() override
    {
        RibbonImageSizes sizes;
        if (!CreateRibbonBar(sizes))
            return FALSE;
        CMFCRibbonPanel* show = m_ribbon->AddCategory(u"Note\nh", 0, 0)->AddPanel(u"Show");
        show->Add(new CMFCRibbonButton(cmd::kAttachments, u"Attachments\nsa", 2, 2));
        show->Add(new CMFCRibbonButton(cmd::kLinkedItems, u"Linked Items\nsl", 6, 6));
        AddQuickAccessToolbar(sizes);
        return TRUE;
    }
    // Creates both pages hidden, so that a page command has something to show. It needs the ribbon
    // to exist already, because each page is given the pointer to it, so Open calls it only after
    // CreateForItem.
    BOOL MakePages()
    {
        m_attachmentsPage = std::make_unique<CCommonAttachmentsDialogBar>();
        m_linkedItemsPage = std::make_unique<CCommonLinkedItemsDialogBar>();
        // The casts give both pointers the same base type, which the braced list needs for its
        // elements.
        for (CBaseEditDialogBar* page : {static_cast<CBaseEditDialogBar*>(m_attachmentsPage.get()),
                                         static_cast<CBaseEditDialogBar*>(m_linkedItemsPage.get())}) {
            const UINT templateId = page == m_attachmentsPage.get() ? 30888 : 30972;
            if (!page->Create(this, templateId, CBRS_TOP, kFirstPageId + 1) || !page->CreatePage())
                return FALSE;
            page->ShowWindow(SW_HIDE);
            page->SetRibbonBar(m_ribbon.get());
        }
        return TRUE;
    }
    CCommonAttachmentsDialogBar& Attachments() { return *m_attachmentsPage; }
    CCommonLinkedItemsDialogBar& Links() { return *m_linkedItemsPage; }
};

// Opens one host window for each test and destroys it afterwards. It keeps the handle rather than
// the object, so that TearDown can ask whether the window still exists.
class EditorPagesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_window && ::IsWindow(m_window))
            ::DestroyWindow(m_window);
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion can't be used in a function that
    // returns a value. After a failure here the test therefore runs on.
    PagesHost* Open(CNewObjContainer& holder)
    {
        CEditItemRequest request;
        request.holder = &holder;
        auto* host = new PagesHost;
        EXPECT_TRUE(host->CreateForItem(request));
        m_window = host->GetSafeHwnd();
        host->ShowWindow(SW_SHOW);
        EXPECT_TRUE(host->MakePages());
        return host;
    }
    // The id must belong to a button on the ribbon, since the result of the search is used
    // directly.
    static CString Label(CBaseEditWnd& editor, UINT id)
    {
        return editor.GetRibbonBar()->FindByID(id)->GetText();
    }
    HWND m_window = nullptr;
};

void FillNote(CNewObjContainer& holder, int attachments, int links)
{
    holder.GetObj()->SetUid(12);
    for (int i = 0; i < attachments; ++i) {
        CAttachmentInfo record;
        record.m_uid = 100 + i;
        record.m_name.Format(u"plan-%d.pdf", i);
        holder.GetObj()->GetAttachments().Add(record);
    }
    for (int i = 0; i < links; ++i) {
        CLinkedItemInfo link;
        link.m_linkedUid = 200 + i;
        link.m_linkedKind = itemkind::kContact;
        holder.GetObj()->GetLinkedItems().Add(link);
    }
}

TEST_F(EditorPagesTest, TheAttachmentsPageListsTheRecordsAndCountsThemOnTheRibbon)
{
    CNewObjContainer holder(itemkind::kNote);
    FillNote(holder, 3, 0);
    PagesHost* host = Open(holder);
    CCommonAttachmentsDialogBar& page = host->Attachments();
    EXPECT_EQ(Label(*host, cmd::kAttachments), CString(u"Attachments"));
    ASSERT_TRUE(page.LoadFromItem(FALSE, FALSE, host->GetItem(), FALSE, COleDateTime()));
    EXPECT_EQ(page.GetList().GetRowCount(), 3);
    EXPECT_EQ(Label(*host, cmd::kAttachments), CString(u"Attachments (3)"));
    EXPECT_FALSE(page.IsModified());
    // The page names 1162 as its first control, yet GetDlgItem finds no window with that id. Code
    // that wants the list's window has to go through GetList().
    EXPECT_EQ(page.GetFirstControlId(), 1162);
    EXPECT_EQ(page.GetDlgItem(1162), nullptr);

    // Esc closes the editor only from the list itself, never from the ribbon.
    host->SendMessage(WM_COMMAND, cmd::kAttachments);
    // The page was created hidden, so the ribbon command must have shown it. The list takes the
    // focus only after that.
    EXPECT_TRUE(page.IsWindowVisible());
    page.GetList().GetWindow()->SetFocus();
    EXPECT_TRUE(page.IsKeyForControl(page.GetList().GetWindow()->m_hWnd));
    // The same handle is asked about again with the focus on the frame, so the answer depends on
    // where the focus is and not on the handle alone.
    host->SetFocus();
    EXPECT_FALSE(page.IsKeyForControl(page.GetList().GetWindow()->m_hWnd));

    // Dropped files that can be read are new records; a folder or a missing file is none (0), and a
    // read-only item's list takes nothing (negative).
    testsupport::TempDir folder;
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the list reads it.
    std::ofstream(folder.File("a.txt")) << "a";
    // The empty name gives the folder itself. Neither path adds a record, so the page must stay
    // unmodified.
    EXPECT_EQ(page.GetList().AddFiles({folder.WFile(""), folder.WFile("gone.txt")}), 0);
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(page.GetList().AddFiles({folder.WFile("a.txt")}), 1);
    EXPECT_TRUE(page.IsModified());
    page.ResetModified();
    EXPECT_FALSE(page.IsModified());
    // The same item is loaded again, and only the first argument differs from the earlier load.
    // That is enough to make the page read-only.
    ASSERT_TRUE(page.LoadFromItem(TRUE, FALSE, host->GetItem(), FALSE, COleDateTime()));
    EXPECT_TRUE(page.IsReadOnly());
    EXPECT_LT(page.GetList().AddFiles({folder.WFile("a.txt")}), 0);
}

TEST_F(EditorPagesTest, TheLinkedItemsPageFillsItsRowsWhenFirstShown)
{
    CNewObjContainer holder(itemkind::kNote);
    FillNote(holder, 0, 2);
    // One of the two links is marked as removed, so the label and the rows must both give 1. A
    // count that ignored the state would give 2.
    holder.GetObj()->GetLinkedItems()[1].m_state = linkstate::kRemoved;
    PagesHost* host = Open(holder);
    CCommonLinkedItemsDialogBar& page = host->Links();
    ASSERT_TRUE(page.LoadFromItem(FALSE, FALSE, host->GetItem(), FALSE, COleDateTime()));
    EXPECT_FALSE(page.IsLoaded());
    EXPECT_EQ(page.GetList().GetRowCount(), 0);
    // Before the rows exist the label counts the links that stay.
    EXPECT_EQ(Label(*host, cmd::kLinkedItems), CString(u"Linked Items (1)"));
    host->SendMessage(WM_COMMAND, cmd::kLinkedItems);
    // Showing the page is what fills it: the load alone left it with no rows.
    EXPECT_TRUE(page.IsLoaded());
    EXPECT_EQ(page.GetList().GetRowCount(), 1);
    EXPECT_EQ(host->GetCurrentPage(), &page);
}

TEST_F(EditorPagesTest, AReadOnlyPageNeverHoldsChangesAndAResetClearsBothFlags)
{
    CNewObjContainer holder(itemkind::kNote);
    FillNote(holder, 0, 0);
    // The deleted state alone makes the page read-only, as the load below passes FALSE for both of
    // its first flags.
    holder.GetObj()->SetStateFlags(itemstate::kDeleted);
    PagesHost* host = Open(holder);
    CCommonLinkedItemsDialogBar& page = host->Links();
    ASSERT_TRUE(page.LoadFromItem(FALSE, FALSE, host->GetItem(), FALSE, COleDateTime()));
    EXPECT_TRUE(page.IsReadOnly());
    page.SetModified(TRUE);
    // The qualified call runs the base's own version without virtual dispatch, so the flag is
    // checked apart from anything the linked-items page may add.
    EXPECT_FALSE(page.CBaseEditDialogBar::IsModified());
    page.ResetModified();
    EXPECT_FALSE(page.IsSecondChangeSet());
    // The focus on a lone control: giving it up changes nothing.
    page.SetFocus();
    EXPECT_TRUE(page.ReleaseFocus());
}

} // namespace
