// The import wizard run modally over a real database's folder tree and driven while it waits: the
// first page's stored line, the travel to each source's page, the checks of the file pages, what
// Finish stores in the sheet and the profile (and that Cancel stores nothing).
#include "ui/wizards/WizardSession.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "items/CFolderInfo.h"
#include "platform/files/CFile.h"
#include "support/framework/KeyScript.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/WizardTools.h"

#include <gtest/gtest.h>

using testsupport::CScriptedDialog;

namespace {

// Checks the import wizard by queuing steps on a scripted sheet and then calling DoModal, which
// runs them while the wizard waits and returns when one of them closes it. The steps choose a
// source line, travel with Next and Back and read the page controls, which have windows only while
// the wizard is open. After DoModal the tests read what outlives the windows: the answer, the
// sheet's m_choices, the recorded message boxes and the profile. Profile values and box replies
// are set up before the run, since the pages and questions use them during it.
constexpr const char16_t* kImportSection = u"IE\\Import";

int SelectedLine(CWizardPage& page, int list)
{
    return int(::SendMessageW(::GetDlgItem(page.m_hWnd, list), LB_GETCURSEL, 0, 0));
}

// In Win32 LB_SETCURSEL does not notify the parent window. The choice takes effect when Next is
// pressed afterwards.
void SelectLine(CWizardPage& page, int list, int line)
{
    ::SendMessageW(::GetDlgItem(page.m_hWnd, list), LB_SETCURSEL, WPARAM(line), 0);
}

// Without an active page the result is 0, so a comparison with a page's template fails as a normal
// test failure instead of going through a null pointer.
UINT ActiveTemplate(CPropertySheet& sheet) { return sheet.GetActivePage() ? sheet.GetActivePage()->TemplateId() : 0; }

class ImportWizard : public ::testing::Test {
protected:
    wizardtest::WizardSession s;
};

} // namespace

TEST_F(ImportWizard, TheStoredLineIsHeldToTheListAndCancelWritesNothing)
{
    // Eight lines are numbered 0 to 7, so 9 is drawn back to 7 and -3 up to 0, while 4 stays.
    const struct { int stored; int shown; } cases[] = {{9, 7}, {-3, 0}, {4, 4}};
    for (const auto& c : cases) {
        WriteProfileInt(kImportSection, u"FI", c.stored);
        CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
        sheet.script.Check([&] {
            EXPECT_EQ(SelectedLine(sheet.m_dataSourcePage, CImportPageDataSource::kList), c.shown) << c.stored;
            EXPECT_EQ(::SendMessageW(::GetDlgItem(sheet.m_dataSourcePage.m_hWnd, 1008), LB_GETCOUNT, 0, 0), 8);
            CString caption;
            sheet.GetWindowText(caption);
            EXPECT_EQ(caption, CString(u"Import Wizard"));
            sheet.PressButton(PSBTN_NEXT);
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(int(GetProfileInt(kImportSection, u"FI", 99)), c.stored) << "Cancel writes nothing";
    }
}

TEST_F(ImportWizard, ICalendarFinishStoresTheFileTheCalendarAndOnlyItsOwnKey)
{
    const CString file = s.WriteFile("week.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    // Seeds the key of a different source, so the end of the test can tell whether Finish touches
    // more than its own.
    WriteProfileString(kImportSection, u"vcf", u"/old/cards.vcf");
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    sheet.script.Check([&] {
        SelectLine(sheet.m_dataSourcePage, CImportPageDataSource::kList, 2);
        sheet.PressButton(PSBTN_NEXT);
        ASSERT_EQ(ActiveTemplate(sheet), CImportSheet::kICalendarPage);
        CImportPageICAL& page = sheet.m_iCalendarPage;
        // Read before the script enters anything, so a filled field can come only from the
        // wizard's own proposal.
        CString calendar = page.ItemText(CImportTargetPage::kDestination);
        EXPECT_FALSE(calendar.IsEmpty()) << "the default calendar is proposed";
        // Nothing typed, then a missing file: the page stays with its message.
        page.SetItemText(CImportTargetPage::kFile, u"  ");
        sheet.PressButton(PSBTN_FINISH);
        page.SetItemText(CImportTargetPage::kFile, s.Path("missing.ics"));
        sheet.PressButton(PSBTN_FINISH);
        EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kICalendarPage);
        // The boxes are taken inside the script, after the two refused presses. The check after
        // DoModal then covers the successful Finish alone and expects no box.
        const std::vector<CString> boxes = s.TakeBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], CString(u"Please select a file."));
        EXPECT_EQ(boxes[1], CString(u"Unable to find this file. Verify the path and file name are correct."));
        // Blanks, quotes and a tab surround the path, and the stored path must equal the plain
        // one.
        page.SetItemText(CImportTargetPage::kFile, u" \"" + file + u"\"\t");
        page.SetChecked(CImportPageICAL::kCalculateAge, true);
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(sheet.DoModal(), INT_PTR(ID_WIZFINISH));
    EXPECT_TRUE(s.TakeBoxes().empty());
    EXPECT_EQ(sheet.m_choices.source, 2);
    EXPECT_EQ(sheet.m_choices.sourcePath, file) << "quotes and blanks trimmed";
    EXPECT_EQ(sheet.m_choices.destinationFolder, s.DefaultFolder(foldertype::kEvents));
    EXPECT_EQ(sheet.m_choices.calculateAge, 1);
    // The script sets the age option but leaves reminders alone, so this 1 is the page's initial
    // choice.
    EXPECT_EQ(sheet.m_choices.importReminders, 1);
    EXPECT_EQ(GetProfileString(kImportSection, u"ics", u""), file);
    EXPECT_EQ(int(GetProfileInt(kImportSection, u"FI", 99)), 2);
    EXPECT_EQ(GetProfileString(kImportSection, u"vcf", u""), CString(u"/old/cards.vcf")) << "another source's key stays";
}

TEST_F(ImportWizard, AFileAnotherProgramHoldsIsToldWithTheSystemsText)
{
    const CString file = s.WriteFile("held.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    CFile holder;
    // An exclusive open denies the file to others. The holder is declared before the sheet and
    // stays open for the whole modal run, so the file is still held when Finish tries it.
    ASSERT_TRUE(holder.Open(file, CFile::modeRead | CFile::shareExclusive));
    // The path reaches the page through the profile; the script types nothing.
    WriteProfileString(kImportSection, u"ics", file);
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    sheet.script.Check([&] {
        SelectLine(sheet.m_dataSourcePage, CImportPageDataSource::kList, 2);
        sheet.PressButton(PSBTN_NEXT);
        EXPECT_EQ(sheet.m_iCalendarPage.ItemText(CImportTargetPage::kFile), file) << "the remembered file";
        sheet.PressButton(PSBTN_FINISH);
        EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kICalendarPage);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Find gives -1 when the phrase is absent. Looking for a part leaves the rest of the message
    // free to vary.
    EXPECT_NE(boxes[0].Find(u"being used by another process"), -1) << platform::Utf16ToUtf8(boxes[0].GetString());
}

TEST_F(ImportWizard, TheOlderProductsLineAsksFirstAndNoStaysOnTheFirstPage)
{
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    // Replies are used in the order they are queued, one for each press of Next: the first press
    // meets No and stays, the second meets Yes and moves on.
    s.boxes.QueueReply(IDNO);
    s.boxes.QueueReply(IDYES);
    sheet.script
        .Act([&] {
            SelectLine(sheet.m_dataSourcePage, CImportPageDataSource::kList, 1);
            sheet.PressButton(PSBTN_NEXT);
            EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kDataSourcePage) << "No stays";
            sheet.PressButton(PSBTN_NEXT);
            EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kOlderProductPage);
        })
        .Check([&] {
            sheet.PressButton(PSBTN_BACK);
            EXPECT_EQ(ActiveTemplate(sheet), CImportSheet::kDataSourcePage);
            sheet.PressButton(PSBTN_CANCEL);
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    const std::vector<CString> boxes = s.TakeBoxes();
    // Two boxes for two presses of Next; going Back adds no question.
    ASSERT_EQ(boxes.size(), 2u);
    // Position 0 means that the text begins with this phrase. What follows it is not compared.
    EXPECT_EQ(boxes[0].Find(u"If you used Tollvane for Google"), 0);
}

TEST_F(ImportWizard, TheRememberedVCardPathChoosesTheMode)
{
    const std::string folder = s.dir.File("cards");
    std::filesystem::create_directories(folder);
    // The mode is chosen from the path's text. An ending of .vcf in either case means a file and
    // fills the file field, and another path means a folder. The bare ".vcf" has just four
    // characters, so it is dropped and the page keeps file mode with an empty field.
    const struct { const char16_t* stored; int folderMode; bool fileFilled; } cases[] = {
        {u"/home/anna/Cards.VCF", 0, true},
        {u"/home/anna/cards", 1, false},
        {u".vcf", 0, false}, // four characters or fewer: ignored
    };
    for (const auto& c : cases) {
        WriteProfileString(kImportSection, u"vcf", c.stored);
        CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
        sheet.script.Check([&] {
            SelectLine(sheet.m_dataSourcePage, CImportPageDataSource::kList, 3);
            sheet.PressButton(PSBTN_NEXT);
            CImportPageVCARD& page = sheet.m_vCardPage;
            EXPECT_EQ(page.IsChecked(CImportPageVCARD::kFolderMode), c.folderMode == 1) << platform::Utf16ToUtf8(c.stored);
            EXPECT_EQ(!page.ItemText(CImportTargetPage::kFile).IsEmpty(), c.fileFilled) << platform::Utf16ToUtf8(c.stored);
            // The folder field must be enabled exactly when folder mode is on. Comparing with
            // FALSE first turns the BOOL into a true or false value that can be matched with the
            // mode.
            EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, CImportPageVCARD::kFolder)) != FALSE, c.folderMode == 1);
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, CImportPageVCARD::kKeepStructure)))
                << "keep structure only with subfolders";
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    // Folder mode finishes with a folder that exists, its choices stored.
    WriteProfileString(kImportSection, u"vcf", CString(platform::Utf8ToUtf16(folder).c_str()));
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    // The folder comes from the profile alone, and Finish is pressed without typing. Here the
    // folder was really created, which the paths in the table above do not need because those runs
    // end with Cancel.
    sheet.script.Check([&] {
        SelectLine(sheet.m_dataSourcePage, CImportPageDataSource::kList, 3);
        sheet.PressButton(PSBTN_NEXT);
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(sheet.DoModal(), INT_PTR(ID_WIZFINISH));
    EXPECT_EQ(sheet.m_choices.source, 3);
    EXPECT_EQ(sheet.m_choices.itemKind, 4);
    EXPECT_EQ(sheet.m_choices.folderMode, 1);
    EXPECT_EQ(sheet.m_choices.destinationFolder, s.DefaultFolder(foldertype::kContacts));
}

TEST_F(ImportWizard, AnotherCsvKindEmptiesTheDestinationAndTheSameKeepsIt)
{
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    sheet.script
        .Act([&] {
            SelectLine(sheet.m_dataSourcePage, CImportPageDataSource::kList, 5);
            sheet.PressButton(PSBTN_NEXT);
            // The destination is already set when the CSV page opens, before Finish, so the sheet
            // keeps it between page changes.
            EXPECT_EQ(sheet.m_choices.destinationFolder, s.DefaultFolder(foldertype::kEvents));
            EXPECT_EQ(sheet.m_csvPage.ItemText(CImportPageCSV::kHeading),
                      CString(u"Import events from a comma-separated values file (.csv)"));
        })
        .Act([&] { sheet.PressButton(PSBTN_BACK); })
        .Act([&] {
            sheet.PressButton(PSBTN_NEXT);
            EXPECT_EQ(sheet.m_choices.destinationFolder, s.DefaultFolder(foldertype::kEvents)) << "the same line keeps it";
        })
        .Act([&] { sheet.PressButton(PSBTN_BACK); })
        .Act([&] {
            SelectLine(sheet.m_dataSourcePage, CImportPageDataSource::kList, 7);
            sheet.PressButton(PSBTN_NEXT);
            EXPECT_EQ(sheet.m_choices.destinationFolder, s.DefaultFolder(foldertype::kTasks)) << "tasks propose their own";
            EXPECT_EQ(sheet.m_csvPage.ItemText(CImportPageCSV::kHeading),
                      CString(u"Import tasks from a comma-separated values file (.csv)"));
        })
        .Check([&] { sheet.PressButton(PSBTN_CANCEL); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}
