// The export wizard over a real database's folder tree: the stored line, the file names Finish makes
// whole or refuses, the replace question that leaves an existing file as it is, the vCard destination
// that is made on request, and the profile written only by Finish.
#include "ui/wizards/WizardSession.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "items/CFolderInfo.h"
#include "platform/files/KnownFolders.h"
#include "support/framework/KeyScript.h"
#include "ui/wizards/CExportSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using testsupport::CScriptedDialog;

namespace {

// Drives the export wizard while its own modal loop runs: a script is queued on the sheet first,
// DoModal then blocks until the script has pressed Finish or Cancel, and the test reads the
// outcome afterwards. RunToPage carries what the tests past the first page share, choosing a line
// and pressing Next before it hands over to the test's own steps. Replies to questions are queued
// before DoModal, because the question comes up inside the button press. The outcome is read from
// the returned answer, the recorded boxes, the sheet's m_run and the profile section named here.
constexpr const char16_t* kExportSection = u"IE\\Export";

// Binary mode keeps the bytes unaltered for the comparison. A file that cannot be opened gives an
// empty string, so a comparison with known text fails then too.
std::string Read(const CString& path)
{
    std::ifstream in(platform::Utf16ToUtf8(path.GetString()), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ExportWizard : public ::testing::Test {
protected:
    // Runs the wizard to the page of the line, then the check.
    INT_PTR RunToPage(CScriptedDialog<CExportSheet>& sheet, int line, const std::function<void()>& atPage)
    {
        // Queued before DoModal, which returns only once the wizard has closed. The line is set
        // before Next because Next opens the page that belongs to it. The callback has to end by
        // closing the wizard; a failed ASSERT inside it leaves just the callback and skips its
        // remaining presses.
        sheet.script.Check([&sheet, line, atPage] {
            ::SendMessageW(::GetDlgItem(sheet.m_dataSourcePage.m_hWnd, 1008), LB_SETCURSEL, WPARAM(line), 0);
            sheet.PressButton(PSBTN_NEXT);
            atPage();
        });
        return sheet.DoModal();
    }
    wizardtest::WizardSession s;
};

} // namespace

TEST_F(ExportWizard, TheStoredLineIsHeldToTheList)
{
    // The list's last line is 3, so 7 is drawn back to 3 and -3 up to 0, while 2 is in range and
    // stays.
    const struct { int stored; int shown; } cases[] = {{7, 3}, {-3, 0}, {2, 2}};
    for (const auto& c : cases) {
        WriteProfileInt(kExportSection, u"FE", c.stored);
        CScriptedDialog<CExportSheet> sheet(s.tree, 0, nullptr);
        sheet.script.Check([&] {
            EXPECT_EQ(::SendMessageW(::GetDlgItem(sheet.m_dataSourcePage.m_hWnd, 1008), LB_GETCURSEL, 0, 0), c.shown);
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        // The default 99 equals none of the stored numbers, so a lost entry would show. The
        // profile still holds 7 after the list showed 3: the correction is for display and Cancel
        // does not write it back.
        EXPECT_EQ(int(GetProfileInt(kExportSection, u"FE", 99)), c.stored);
    }
}

TEST_F(ExportWizard, TheICalendarFileNameIsMadeWholeOrRefused)
{
    const std::string documents = platform::GetDocumentsFolder();
    const CString folder = s.Path("out");
    // The folder exists beforehand, so a refusal below comes from the typed name and not from a
    // missing folder.
    std::filesystem::create_directories(s.dir.File("out"));
    // A bare name gets the documents folder and the extension. An extension that matches in
    // another case is kept as typed, while a different one stays and gets .ics added, so
    // report.txt becomes report.txt.ics. A name that is just the extension, just a folder or just
    // blanks counts as no name.
    const struct { CString typed; CString finished; const char16_t* message; } cases[] = {
        {u"notes", CString(platform::Utf8ToUtf16(documents).c_str()) + u"/notes.ics", nullptr},
        {folder + u"/notes.ICS", folder + u"/notes.ICS", nullptr},
        {folder + u"/report.txt", folder + u"/report.txt.ics", nullptr},
        {folder + u"/.ics", CString(), u"Please enter a file name."},
        {folder + u"/", CString(), u"Please enter a file name."},
        {folder + u"/50%.ics", CString(), u"Either the file name or URL you typed is invalid."},
        {u"   ", CString(), u"Please enter a file name."},
    };
    for (const auto& c : cases) {
        CScriptedDialog<CExportSheet> sheet(s.tree, 0, nullptr);
        const INT_PTR answer = RunToPage(sheet, 1, [&] {
            ASSERT_EQ(sheet.GetActivePage(), &sheet.m_iCalendarPage);
            EXPECT_EQ(sheet.m_iCalendarPage.ItemText(CExportPageICAL::kFolderLabel), CString(u"Source Calendar folder:"));
            sheet.m_iCalendarPage.SetItemText(CExportPageICAL::kFile, c.typed);
            sheet.PressButton(PSBTN_FINISH);
            // A refused Finish leaves the wizard open, so Cancel has to end the modal loop. An
            // accepted Finish has closed it already.
            if (c.message)
                sheet.PressButton(PSBTN_CANCEL);
        });
        // Taking the boxes also empties the record, so the next case counts from none.
        const std::vector<CString> boxes = s.TakeBoxes();
        if (c.message) {
            EXPECT_EQ(answer, IDCANCEL) << platform::Utf16ToUtf8(c.typed.GetString());
            ASSERT_EQ(boxes.size(), 1u) << platform::Utf16ToUtf8(c.typed.GetString());
            EXPECT_EQ(boxes[0], CString(c.message));
            continue;
        }
        EXPECT_EQ(answer, INT_PTR(ID_WIZFINISH)) << platform::Utf16ToUtf8(c.typed.GetString());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(sheet.m_run.path, c.finished);
        EXPECT_EQ(sheet.m_format, CExportSheet::kICalendar);
        EXPECT_EQ(sheet.m_run.itemKind, 3);
        // The script never picks a folder, so this is the one the sheet proposes by itself.
        EXPECT_EQ(sheet.m_run.folderUid, s.DefaultFolder(foldertype::kEvents));
        EXPECT_FALSE(std::filesystem::exists(platform::Utf16ToUtf8(c.finished.GetString()))) << "nothing is made yet";
        // The profile gets the completed path, not the typed text: for "notes" it holds the
        // documents folder, the name and .ics.
        EXPECT_EQ(GetProfileString(kExportSection, u"icse", u""), c.finished);
        EXPECT_EQ(int(GetProfileInt(kExportSection, u"FE", 99)), 1);
    }
}

TEST_F(ExportWizard, AnExistingFileIsAskedForAndKeptAsItIs)
{
    const CString file = s.WriteFile("tasks.ics", "older export");
    // Both rounds use the same file. No comes first, and the check at the end of each round proves
    // that the next one still starts with the old content.
    for (int reply : {IDNO, IDYES}) {
        s.boxes.QueueReply(reply);
        CScriptedDialog<CExportSheet> sheet(s.tree, 0, nullptr);
        const INT_PTR answer = RunToPage(sheet, 2, [&] {
            EXPECT_EQ(sheet.m_iCalendarPage.ItemText(CExportPageICAL::kTitle),
                      CString(u"Export tasks to an iCalendar file (.ics)"));
            sheet.m_iCalendarPage.SetItemText(CExportPageICAL::kFile, file);
            sheet.PressButton(PSBTN_FINISH);
            // After No the page stays open and needs Cancel; after Yes the same Finish has ended
            // the wizard.
            if (reply == IDNO)
                sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(answer, reply == IDYES ? INT_PTR(ID_WIZFINISH) : INT_PTR(IDCANCEL));
        // The full requests are read here because the caption is checked along with the text. They
        // are cleared by hand so that the second round finds one box again.
        const std::vector<MessageBoxRequest> boxes = s.boxes.Boxes();
        s.boxes.Clear();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, file + u" already exists!\nDo you want to replace it?");
        EXPECT_EQ(boxes[0].caption, CString(u"Select Export File"));
        EXPECT_EQ(Read(file), "older export") << "the file stays until the export has succeeded";
    }
}

TEST_F(ExportWizard, AMissingVCardFolderIsMadeOnRequestWithItsParents)
{
    const CString target = s.Path("cards/2027/team");
    s.boxes.QueueReply(IDYES);
    CScriptedDialog<CExportSheet> sheet(s.tree, 0, nullptr);
    const INT_PTR answer = RunToPage(sheet, 0, [&] {
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_vCardPage);
        // The quotes are part of the typed text. The path has several levels that do not exist
        // yet, and one Yes has to create them all.
        sheet.m_vCardPage.SetItemText(CExportPageVCARD::kDestination, u"\"" + target + u"\"");
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(answer, INT_PTR(ID_WIZFINISH));
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CString(u"The folder does not exist. Do you want to create it?"));
    EXPECT_TRUE(std::filesystem::is_directory(s.dir.File("cards/2027/team")));
    EXPECT_EQ(sheet.m_run.path, target) << "quotes trimmed";
    EXPECT_EQ(sheet.m_format, CExportSheet::kVCard);
    EXPECT_EQ(sheet.m_run.folderUid, s.DefaultFolder(foldertype::kContacts));
    EXPECT_EQ(GetProfileString(kExportSection, u"vcfe", u""), target);

    // A folder that holds files already is asked for too; No stays.
    s.WriteFile("cards/2027/team/Anna Berg.vcf", "BEGIN:VCARD\r\nEND:VCARD\r\n");
    s.boxes.QueueReply(IDNO);
    CScriptedDialog<CExportSheet> again(s.tree, 0, nullptr);
    const INT_PTR second = RunToPage(again, 0, [&] {
        again.m_vCardPage.SetItemText(CExportPageVCARD::kDestination, target);
        again.PressButton(PSBTN_FINISH);
        // No keeps the wizard on the vCard page, which is why Cancel must follow to let DoModal
        // return.
        EXPECT_EQ(again.GetActivePage(), &again.m_vCardPage);
        again.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(second, IDCANCEL);
    const std::vector<CString> asked = s.TakeBoxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CString(u"The folder is not empty. Do you want to continue?"));
}

TEST_F(ExportWizard, TheCsvRangeRefusesAnInvertedRangeAndEndsAfterTheLastDay)
{
    const CString folder = s.Path("");
    CScriptedDialog<CExportSheet> sheet(s.tree, 0, nullptr);
    const INT_PTR answer = RunToPage(sheet, 3, [&] {
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_csvPage);
        // The name ends in a bare dot, which is completed to report.csv rather than report..csv.
        sheet.m_csvPage.SetItemText(CExportPageCSV::kFile, folder + u"report.");
        sheet.PressButton(PSBTN_NEXT);
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_csvRangePage);
        // The start, 10 March, lies after the end, 1 March, so the first Finish is refused and the
        // range page stays. Afterwards just the end is corrected; the start must survive the
        // refusal.
        sheet.m_csvRangePage.FirstDate().SetDateTime(COleDateTime(2027, 3, 10, 0, 0, 0));
        sheet.m_csvRangePage.LastDate().SetDateTime(COleDateTime(2027, 3, 1, 0, 0, 0));
        sheet.PressButton(PSBTN_FINISH);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_csvRangePage);
        sheet.m_csvRangePage.LastDate().SetDateTime(COleDateTime(2027, 3, 31, 0, 0, 0));
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(answer, INT_PTR(ID_WIZFINISH));
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CString(u"The end date you entered occurs before the start date."));
    EXPECT_EQ(sheet.m_run.path, folder + u"report.csv");
    EXPECT_EQ(sheet.m_run.rangeStart, COleDateTime(2027, 3, 10, 0, 0, 0));
    // The stored end is midnight after the chosen last day: 31 March becomes 1 April 0:00. The
    // whole of the last day is thus inside the range when the end itself is excluded.
    EXPECT_EQ(sheet.m_run.rangeEnd, COleDateTime(2027, 4, 1, 0, 0, 0));
    EXPECT_EQ(sheet.m_format, CExportSheet::kCsv);
    EXPECT_EQ(GetProfileString(kExportSection, u"csve", u""), folder + u"report.csv");
}
