// The Outlook pages of the import wizard, run modally and driven while they wait: a real data file
// (.pst) listed through libpff, damaged and missing files told on the first page with the wizard still
// usable, and the folder tree of a store held in memory: which folders show, their counts, the check
// boxes under clicks and Space, and the node ids Finish hands over.
#include "ui/wizards/WizardSession.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "support/framework/KeyScript.h"
#include "support/pst/OutlookStoreBuilder.h"
#include "ui/wizards/COutlookTreeFolderInfo.h"
#include "ui/wizards/CImportSheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using testsupport::CScriptedDialog;

namespace {

// Covers the import wizard's two Outlook pages, the choice of a data file and the tree of its
// folders. Some tests let the wizard open a file from the fixtures folder; others replace the
// sheet's m_openPstFile so that a folder tree built in memory is listed instead. Queued steps run
// inside DoModal and drive the tree with window messages, while helpers turn its rows into text or
// find a row by its text. After Finish the checked folders are read as node ids from
// m_choices.outlookFiles.
constexpr const char16_t* kImportSection = u"IE\\Import";

std::string Fixture(const char* name) { return std::string(QRVN_PST_FIXTURES) + "/" + name; }

UINT ActiveTemplate(CPropertySheet& sheet) { return sheet.GetActivePage() ? sheet.GetActivePage()->TemplateId() : 0; }

void OpenOutlookPage(CScriptedDialog<CImportSheet>& sheet)
{
    ::SendMessageW(::GetDlgItem(sheet.m_dataSourcePage.m_hWnd, CImportPageDataSource::kList), LB_SETCURSEL, 0, 0);
    sheet.PressButton(PSBTN_NEXT);
}

// The row whose text is given, searched depth first; null when none.
HTREEITEM FindRow(CTreeCtrl& tree, const CString& text, HTREEITEM parent = TVI_ROOT)
{
    // A row is compared before its children, so the first match from the top wins when texts
    // repeat. The text includes the count, as in "Calendar (12)".
    for (HTREEITEM row = tree.GetChildItem(parent); row; row = tree.GetNextSiblingItem(row)) {
        if (tree.GetItemText(row) == text)
            return row;
        if (HTREEITEM found = FindRow(tree, text, row))
            return found;
    }
    return nullptr;
}

// The texts of the rows below parent, depth first, each indented by its depth.
std::vector<CString> RowTexts(CTreeCtrl& tree, HTREEITEM parent = TVI_ROOT, const CString& indent = CString())
{
    std::vector<CString> texts;
    for (HTREEITEM row = tree.GetChildItem(parent); row; row = tree.GetNextSiblingItem(row)) {
        texts.push_back(indent + tree.GetItemText(row));
        // The row comes first and its whole subtree follows before the next sibling, with two more
        // blanks at each level. One list thus shows both order and nesting.
        for (const CString& below : RowTexts(tree, row, indent + u"  "))
            texts.push_back(below);
    }
    return texts;
}

// A click on the row's check box, found by hit-testing along the row as a mouse would.
void ClickCheckBox(CTreeCtrl& tree, HTREEITEM row)
{
    RECT label{};
    // With TRUE the rectangle covers just the label. The row must be on display for this to
    // succeed, so rows under a collapsed parent cannot be clicked this way. A failed ASSERT
    // returns from the helper, not from the test.
    ASSERT_TRUE(tree.GetItemRect(row, &label, TRUE));
    const int y = (label.top + label.bottom) / 2;
    // The check box lies left of the label, so the search stops there. It goes pixel by pixel at
    // the row's middle height and therefore needs no knowledge of indent or icon widths.
    for (int x = 0; x < label.left; ++x) {
        UINT flags = 0;
        // Both conditions are needed: the point must belong to this row, and it must fall on the
        // state image, which is where a tree control draws its check box.
        if (tree.HitTest(POINT{x, y}, &flags) == row && (flags & TVHT_ONITEMSTATEICON)) {
            tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            return;
        }
    }
    ADD_FAILURE() << "no check box on the row " << platform::Utf16ToUtf8(tree.GetItemText(row).GetString());
}

// A negative count leaves the count property out altogether, whereas 0 is stored and shows as
// "Tasks (0)". A null kind makes an untyped folder. The returned reference can serve as the parent
// of later folders.
psttest::MemoryFolder& Typed(psttest::OutlookStore& store, uint32_t node, const char16_t* name, const char16_t* kind,
                             int count, psttest::MemoryFolder* parent = nullptr)
{
    psttest::MemoryFolder& folder = store.AddFolder(node, name, kind, parent);
    if (count >= 0)
        folder.properties.SetLong(0x3602, count);
    return folder;
}

class OutlookPages : public ::testing::Test {
protected:
    wizardtest::WizardSession s;
};

} // namespace

// Needs no wizard, since the row text is worked out from the store's name and the path. "Personal
// Folders" gets "(backup)" added, while "Backup" and "BACKUP" already equal the file's name when
// case is ignored. A file called just ".pst" has no name to add.
TEST(OutlookFolderRows, TheStoreRowNamesTheFileUnlessItIsTheStoresName)
{
    const struct { const char16_t* store; const char16_t* path; const char16_t* shown; } cases[] = {
        {u"Personal Folders", u"/home/ann/backup.pst", u"Personal Folders (backup)"},
        {u"Backup", u"/home/ann/backup.PST", u"Backup"},
        {u"BACKUP", u"/home/ann/backup.pst", u"BACKUP"},
        {u"Archive", u"/home/ann/.pst", u"Archive"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImportPageOutlookFolders::DataFileRowText(c.store, c.path), CString(c.shown))
            << platform::Utf16ToUtf8(c.path);
}

TEST_F(OutlookPages, ARealDataFileIsListedAndFinishHandsOverItsCheckedFolders)
{
    // As pasted from a shell: quotes and blanks around the path.
    const CString path(Fixture("dist-list.pst").c_str());
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    // Declared outside the steps because a later step compares the rebuilt tree with it and the
    // checks after DoModal count its rows.
    std::vector<CString> rows;
    // Each step after the wizard's buttons were set, as a person's clicks come.
    sheet.script.Act([&] { OpenOutlookPage(sheet); })
        .Act([&] {
            CImportPageOutlook& page = sheet.m_outlookPage;
            EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kOutlookPage);
            EXPECT_TRUE(page.IsChecked(CImportPageOutlook::kFileRadio)) << "no Outlook profiles here";
            EXPECT_FALSE(page.IsChecked(CImportPageOutlook::kAccountRadio));
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, CImportPageOutlook::kAccountList)));
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, CImportPageOutlook::kAccountRadio)));
            page.SetItemText(CImportPageOutlook::kFile, u"  \"" + path + u"\" ");
            sheet.PressButton(PSBTN_NEXT);
        })
        .Act([&] {
            EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kOutlookFoldersPage);
            CTreeCtrl& tree = sheet.m_outlookFoldersPage.Tree();
            rows = RowTexts(tree);
            HTREEITEM store = tree.GetRootItem();
            EXPECT_NE(store, nullptr);
            EXPECT_EQ(tree.GetNextSiblingItem(store), nullptr) << "one data file";
            // State image index 0 means no image, so the row has no check box; the folder rows
            // below do have one.
            EXPECT_EQ(STATEIMAGEMASKTOINDEX(tree.GetItemState(store, TVIS_STATEIMAGEMASK)), 0u) << "no box on the file";
            // Back and Next again build the tree anew from the one entry.
            sheet.PressButton(PSBTN_BACK);
        })
        .Act([&] {
            EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kOutlookPage);
            sheet.m_outlookPage.SetItemText(CImportPageOutlook::kFile, path);
            sheet.PressButton(PSBTN_NEXT);
        })
        .Check([&] {
            // The second visit must give the same rows as the first, not a second copy of the
            // file's tree.
            EXPECT_EQ(RowTexts(sheet.m_outlookFoldersPage.Tree()), rows);
            sheet.PressButton(PSBTN_FINISH);
        });
    EXPECT_EQ(sheet.DoModal(), INT_PTR(ID_WIZFINISH));
    EXPECT_TRUE(s.TakeBoxes().empty());
    ASSERT_FALSE(rows.empty());
    // "(dist-list)" has 11 characters, so finding it 11 before the end means that the row's text
    // ends with it.
    EXPECT_EQ(rows[0].Find(u"(dist-list)"), rows[0].GetLength() - 11) << platform::Utf16ToUtf8(rows[0].GetString());
    // Next was pressed twice for the same file, yet one entry is left.
    ASSERT_EQ(sheet.m_choices.outlookFiles.GetSize(), 1);
    const CImportInfoPST& chosen = sheet.m_choices.outlookFiles[0];
    EXPECT_EQ(chosen.m_path, path);
    EXPECT_TRUE(chosen.m_displayName.IsEmpty()) << "a file, not an account";
    // The first row is the data file itself, which has no box and no id among these, so it is
    // taken off the count.
    EXPECT_EQ(size_t(chosen.m_folderIds.GetSize()), rows.size() - 1) << "every folder row starts checked";
    EXPECT_EQ(GetProfileString(kImportSection, u"pst", u""), path);
    EXPECT_EQ(int(GetProfileInt(kImportSection, u"FI", 99)), 0);
}

TEST_F(OutlookPages, DamagedAndMissingFilesAreToldAndTheWizardStaysUsable)
{
    std::string head;
    {
        std::ifstream in(Fixture("dist-list.pst"), std::ios::binary);
        head.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first 4096 bytes begin like a real data file but lack what should follow. The second
    // file is plain text from its first byte, so the two differ in how they are wrong.
    const CString cut = s.WriteFile("cut.pst", head.substr(0, 4096));
    const CString text = s.WriteFile("notes.pst", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    sheet.script.Act([&] { OpenOutlookPage(sheet); })
        .Act([&] {
            CImportPageOutlook& page = sheet.m_outlookPage;
            // Four inputs are tried in a single run of the wizard. Each must leave the file page
            // open, and the boxes checked at the end are in this same order.
            for (const CString& typed : {CString(u"  "), s.Path("missing.pst"), cut, text}) {
                page.SetItemText(CImportPageOutlook::kFile, typed);
                sheet.PressButton(PSBTN_NEXT);
                EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kOutlookPage);
            }
            page.SetItemText(CImportPageOutlook::kFile, CString(Fixture("dist-list.pst").c_str()));
            sheet.PressButton(PSBTN_NEXT);
        })
        .Check([&] {
            EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kOutlookFoldersPage) << "still usable";
            sheet.PressButton(PSBTN_CANCEL);
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], CString(u"Please select a file."));
    EXPECT_EQ(boxes[1], CString(u"Unable to find this file. Verify the path and file name are correct."));
    EXPECT_EQ(boxes[2], u"The file " + cut + u" is not a valid Outlook data file (.pst).");
    EXPECT_EQ(boxes[3], u"The file " + text + u" is not a valid Outlook data file (.pst).");
    // The last path was accepted by Next, so this also shows that reaching the folder page does
    // not store it.
    EXPECT_FALSE(GetProfileString(kImportSection, u"pst", u"").GetLength()) << "Cancel writes nothing";
}

TEST_F(OutlookPages, TheTreeShowsTypedFoldersWithCountsAndTheirChecksFollowClicksAndSpace)
{
    psttest::OutlookStore store;
    psttest::MemoryFolder& calendar = Typed(store, 0x8102, u"Calendar", u"IPF.Appointment", 12);
    Typed(store, 0x8103, u"Holidays", u"IPF.Appointment", 3, &calendar);
    // Inbox and its subfolder hold mail and lead to nothing else, so neither appears in the tree.
    // They have no count, and that does not make the listing fail.
    psttest::MemoryFolder& inbox = Typed(store, 0x8104, u"Inbox", u"IPF.Note", -1);
    Typed(store, 0x8105, u"Old mail", u"IPF.Note", -1, &inbox);
    psttest::MemoryFolder& archive = Typed(store, 0x8106, u"Archive", nullptr, -1);
    // This mail folder does appear, because the contact folder "Clients" lies below it. For the
    // same reason the untyped "Archive" above it is shown, and both rows go without a count.
    psttest::MemoryFolder& year = Typed(store, 0x8107, u"2019", u"IPF.Note", -1, &archive);
    Typed(store, 0x8108, u"Clients", u"IPF.Contact", 5, &year);
    Typed(store, 0x8109, u"Tasks", u"IPF.Task", 0);
    // A file has to exist at the path because the page refuses a missing one. Its content does not
    // matter, as the replaced opener ignores the path it is given.
    const CString path = s.WriteFile("Mine.pst", "stands for the store in memory");
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    // The opener refers to the store on this stack frame. The store is declared before the sheet
    // and so outlives it.
    sheet.m_openPstFile = [&](const CString&) { return std::make_unique<psttest::BorrowedFile>(store.file); };
    std::vector<CString> rows;
    sheet.script.Act([&] { OpenOutlookPage(sheet); })
        .Act([&] {
            sheet.m_outlookPage.SetItemText(CImportPageOutlook::kFile, path);
            sheet.PressButton(PSBTN_NEXT);
        })
        .Check([&] {
        EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kOutlookFoldersPage);
        CImportOutlookTreeCtrl& tree = sheet.m_outlookFoldersPage.Tree();
        rows = RowTexts(tree);
        // A collapsed folder's click clears its subtree; an expanded one's leaves its subfolders.
        HTREEITEM calendarRow = FindRow(tree, u"Calendar (12)");
        EXPECT_NE(calendarRow, nullptr);
        // The folder was never expanded, so this one click also clears "Holidays" below it.
        ClickCheckBox(tree, calendarRow);
        EXPECT_FALSE(tree.GetCheck(calendarRow));
        EXPECT_FALSE(tree.GetCheck(FindRow(tree, u"Holidays (3)")));
        HTREEITEM archiveRow = FindRow(tree, u"Archive");
        // Expanding first is what makes the difference: the click then clears "Archive" alone and
        // "2019" keeps its check.
        tree.Expand(archiveRow, TVE_EXPAND);
        ClickCheckBox(tree, archiveRow);
        EXPECT_FALSE(tree.GetCheck(archiveRow));
        EXPECT_TRUE(tree.GetCheck(FindRow(tree, u"2019")));
        // The data file's place for a box does nothing.
        tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        EXPECT_EQ(STATEIMAGEMASKTOINDEX(tree.GetItemState(tree.GetRootItem(), TVIS_STATEIMAGEMASK)), 0u);
        // Space on a collapsed folder: the row and all below it.
        HTREEITEM tasksRow = FindRow(tree, u"Tasks (0)");
        // Space acts on the selected row, so the row is selected before the key is sent.
        tree.SelectItem(tasksRow);
        tree.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_FALSE(tree.GetCheck(tasksRow));
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(sheet.DoModal(), INT_PTR(ID_WIZFINISH));
    // "Archive" comes before "Calendar" although it was added later, so the rows follow the names
    // and not the order of the store.
    const std::vector<CString> expected = {u"Mine", u"  Archive", u"    2019", u"      Clients (5)", u"  Calendar (12)",
                                           u"    Holidays (3)", u"  Tasks (0)"};
    EXPECT_EQ(rows, expected) << "sorted; no wastebasket, no mail-only folders; untyped only above a typed one";
    ASSERT_EQ(sheet.m_choices.outlookFiles.GetSize(), 1);
    const CDWordArray& ids = sheet.m_choices.outlookFiles[0].m_folderIds;
    // Of the six folder rows, one click cleared Calendar and Holidays, another cleared Archive,
    // and Space cleared Tasks. That leaves 2019 and Clients, handed over in the order of the tree.
    ASSERT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(ids[0], DWORD(0x8107)) << "checked below an unchecked parent";
    EXPECT_EQ(ids[1], DWORD(0x8108));
}

TEST_F(OutlookPages, AFolderWithoutItsCountFailsTheWholeFile)
{
    psttest::OutlookStore store;
    // The -1 leaves out the count of a folder that would be listed, unlike the mail folders of the
    // test above, which can do without one.
    Typed(store, 0x8102, u"Calendar", u"IPF.Appointment", -1);
    const CString path = s.WriteFile("Broken.pst", "stands for the store in memory");
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    sheet.m_openPstFile = [&](const CString&) { return std::make_unique<psttest::BorrowedFile>(store.file); };
    sheet.script.Act([&] { OpenOutlookPage(sheet); })
        .Act([&] {
            sheet.m_outlookPage.SetItemText(CImportPageOutlook::kFile, path);
            sheet.PressButton(PSBTN_NEXT);
        })
        .Check([&] {
            EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kOutlookPage) << "back to the file's choice";
            sheet.PressButton(PSBTN_CANCEL);
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The wording differs from the message for cut or foreign files, which says "not a valid
    // Outlook data file", so the two failures can be told apart.
    EXPECT_EQ(boxes[0], u"The file " + path + u" is not an Outlook data file (.pst).");
}
