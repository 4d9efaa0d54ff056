// The CSV pages of the import wizard over real files: the mapping proposed from the program's names
// and Outlook's headers, files without a header line, byte-order marks, Change Mapping, the checks of
// Finish and what it stores.
#include "ui/wizards/WizardSession.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "items/CFolderInfo.h"
#include "support/framework/DialogAnswerer.h"
#include "support/framework/KeyScript.h"
#include "ui/wizards/CImportMapFieldsDlg.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/ImportFieldNames.h"

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::CScriptedDialog;

namespace {

// One row of the mapping list, copied out of the control: the column's name in the file, the
// program's field, the sample value and the state of the check box.
struct Line {
    CString file;
    CString field;
    CString value;
    bool checked;
};

// Returns a snapshot. It does not follow later changes of the list, so the tests call it again
// after each change of the mapping.
std::vector<Line> Lines(CImportPageMapFields& page)
{
    std::vector<Line> lines;
    CListCtrl& list = page.List();
    for (int i = 0; i < list.GetItemCount(); ++i)
        lines.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1), list.GetItemText(i, 2), list.GetCheck(i) != FALSE});
    return lines;
}

class CsvMapping : public ::testing::Test {
protected:
    // Runs the wizard to the mapping page of the line's kind over the file, then the check.
    INT_PTR RunToMapping(CScriptedDialog<CImportSheet>& sheet, int line, const CString& file,
                         const std::function<void()>& atMapping)
    {
        // The check runs inside the DoModal below, while the caller's sheet is still alive, so
        // holding the sheet by reference is sound. The callback is copied.
        sheet.script.Check([&sheet, line, file, atMapping] {
            ::SendMessageW(::GetDlgItem(sheet.m_dataSourcePage.m_hWnd, 1008), LB_SETCURSEL, WPARAM(line), 0);
            // LB_SETCURSEL sends no selection notice to the parent, so the choice has to be read
            // from the list itself when Next is pressed.
            sheet.PressButton(PSBTN_NEXT);
            sheet.m_csvPage.SetItemText(CImportTargetPage::kFile, file);
            sheet.PressButton(PSBTN_NEXT);
            // If the wizard did not get this far, the assertion leaves the lambda and the test's
            // own check is not run.
            ASSERT_EQ(sheet.GetActivePage(), &sheet.m_mappingPage);
            atMapping();
        });
        return sheet.DoModal();
    }
    wizardtest::WizardSession s;
};

} // namespace

TEST_F(CsvMapping, EventsMapByNameFirstThenByOutlooksHeaders)
{
    // Two headers are the program's own names, Start Date and Start Time. The other two are known
    // only from Outlook: Subject becomes Title and Description becomes Notes.
    const CString file = s.WriteFile("events.csv", "Subject,Start Date,Start Time,Description\r\n"
                                                   "Dentist,3/9/2027,10:30,Bring the card\r\n");
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    const INT_PTR answer = RunToMapping(sheet, 5, file, [&] {
        const std::vector<Line> lines = Lines(sheet.m_mappingPage);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].field, CString(u"Title"));
        EXPECT_EQ(lines[1].field, CString(u"Start Date"));
        EXPECT_EQ(lines[2].field, CString(u"Start Time"));
        EXPECT_EQ(lines[3].field, CString(u"Notes"));
        EXPECT_EQ(lines[3].value, CString(u"Bring the card"));
        for (const Line& l : lines)
            EXPECT_TRUE(l.checked) << platform::Utf16ToUtf8(l.file.GetString());
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(answer, INT_PTR(ID_WIZFINISH));
    const ImportWizardChoices& c = sheet.m_choices;
    // The index is the column in the file and the value is the number of the field: column 0
    // (Subject) holds 1 for Title, column 3 (Description) holds 4 for Notes.
    ASSERT_EQ(c.csvMapping.GetSize(), 4);
    EXPECT_EQ(c.csvMapping[0], 1);
    EXPECT_EQ(c.csvMapping[1], 86);
    EXPECT_EQ(c.csvMapping[2], 87);
    EXPECT_EQ(c.csvMapping[3], 4);
    EXPECT_EQ(c.itemKind, 3);
    EXPECT_EQ(c.destinationFolder, s.DefaultFolder(foldertype::kEvents));
    CString key;
    key.Format(u"csv-%d", 3);
    EXPECT_EQ(GetProfileString(u"IE\\Import", key, u""), file);
    // The default of 9 tells a stored 0 from a missing entry.
    EXPECT_EQ(int(GetProfileInt(u"IE\\Import", u"ILDF", 9)), 0);
    EXPECT_TRUE(s.TakeBoxes().empty());
}

TEST_F(CsvMapping, AFileWithoutNamesShowsNumberedFieldsAndFinishAsksForTheLastName)
{
    // The second round puts the UTF-8 mark before the same text. It must not end up in the first
    // value, which is compared with "Berg" in both rounds.
    for (const std::string& bom : {std::string(), std::string("\xEF\xBB\xBF")}) {
        const CString file = s.WriteFile("contacts.csv", bom + "Berg,Anna,anna@example.org\r\nLund,Per,per@example.org\r\n");
        CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
        const INT_PTR answer = RunToMapping(sheet, 4, file, [&] {
            // The test sets the box and then calls its handler itself, so the list is rebuilt
            // before it is read.
            sheet.m_mappingPage.SetChecked(CImportPageMapFields::kFirstLineNames, false);
            sheet.m_mappingPage.OnFirstLineNames();
            const std::vector<Line> lines = Lines(sheet.m_mappingPage);
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[0].file, CString(u"FIELD 1"));
            EXPECT_EQ(lines[2].file, CString(u"FIELD 3"));
            // With the header line on, this record would be taken for names. Once it is off, the
            // record counts as data and supplies the samples.
            EXPECT_EQ(lines[0].value, CString(u"Berg")) << "the first record is the sample";
            for (const Line& l : lines)
                EXPECT_FALSE(l.checked);
            // No column has a field yet, so Finish is refused and the page stays. Cancel is then
            // needed to end the modal sheet.
            sheet.PressButton(PSBTN_FINISH);
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_mappingPage);
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(answer, IDCANCEL);
        const std::vector<CString> boxes = s.TakeBoxes();
        // Finish names one missing field and stops there, and Cancel adds no question.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], CString(u"Please set mapping for Quorvane field \"Last Name\"."));
    }
}

TEST_F(CsvMapping, SixteenBitFilesReadByTheirByteOrderMark)
{
    const std::u16string text = u"Last Name,First Name\r\nBj\u00f6rk,Ana\r\n";
    for (bool bigEndian : {false, true}) {
        // The mark can be assigned from a plain literal because neither of its bytes is zero,
        // which would end the string early.
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t unit : text) {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            // The braces build a string of exactly two characters, zero bytes included. For "L"
            // they are 4C 00 or 00 4C, and losing the zero would shift all the units after it.
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        const CString file = s.WriteFile("wide.csv", bytes);
        CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
        const INT_PTR answer = RunToMapping(sheet, 4, file, [&] {
            const std::vector<Line> lines = Lines(sheet.m_mappingPage);
            ASSERT_EQ(lines.size(), 2u);
            // A header that is matched shows that the mark was skipped. If it were left in front
            // of "Last Name", the name would not compare equal.
            EXPECT_EQ(lines[0].field, CString(u"Last Name"));
            EXPECT_EQ(lines[0].value, CString(u"Bj\u00f6rk"));
            sheet.PressButton(PSBTN_FINISH);
        });
        EXPECT_EQ(answer, INT_PTR(ID_WIZFINISH)) << bigEndian;
    }
}

TEST_F(CsvMapping, ABadSampleDateAsksAndOnlyYesFinishes)
{
    // The sample has the day first and dots between the parts, which does not fit the date format
    // selected on the page.
    const CString file = s.WriteFile("tasks.csv", "Title,Due Date\r\nFile taxes,31.12.2026\r\n");
    // The same file goes through a new sheet for each answer, so the second round does not depend
    // on the first.
    for (int reply : {IDNO, IDYES}) {
        // Queued before the sheet runs, because Finish asks its question inside DoModal.
        s.boxes.QueueReply(reply);
        CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
        const INT_PTR answer = RunToMapping(sheet, 7, file, [&] {
            sheet.PressButton(PSBTN_FINISH);
            // After No the wizard is still open and has to be cancelled. After Yes, Finish has
            // already ended it, so nothing more is pressed.
            if (reply == IDNO) {
                EXPECT_EQ(sheet.GetActivePage(), &sheet.m_mappingPage);
                sheet.PressButton(PSBTN_CANCEL);
            }
        });
        EXPECT_EQ(answer, reply == IDYES ? INT_PTR(ID_WIZFINISH) : INT_PTR(IDCANCEL));
        const std::vector<CString> boxes = s.TakeBoxes();
        // The question comes once per round, whichever answer it gets.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], CString(u"ATTENTION!\nThe value '31.12.2026' of the date field does not match to the selected "
                                    u"date format.\nContinue?"));
    }
}

TEST_F(CsvMapping, ChangeMappingOffersTheKindsFieldsAndMovesAFieldBetweenColumns)
{
    const CString file = s.WriteFile("events.csv", "Subject,When,Where\r\nLunch,3/9/2027,Harbour\r\n");
    CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
    CDialogAnswerer answerer;
    std::vector<CString> names;
    // Builds the handler for one Change Mapping dialog. It keeps the pointer to the field's name,
    // not a copy, which works because the callers pass string literals.
    auto choose = [&](const char16_t* field, bool readNames) {
        return [&names, field, readNames](HWND dialog) {
            HWND combo = ::GetDlgItem(dialog, CImportMapFieldsDlg::kFields);
            const int count = int(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
            std::vector<CString> shown;
            for (int i = 0; i < count; ++i) {
                // CB_GETLBTEXT copies without knowing the size of the buffer, so each name has to
                // fit in 63 characters and the final zero.
                char16_t text[64] = {};
                ::SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                shown.push_back(text);
            }
            if (readNames) {
                names = shown;
                // -1 is CB_ERR, the answer of a combo box without a selection.
                EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), -1) << "no field yet";
                ::SendMessageW(dialog, WM_COMMAND, IDOK, 0); // without a selection: a beep, the dialog stays
            }
            // The position found in the copied names is also the index in the combo box: "Start
            // Date" is 6 in the nine names listed below. A missing name would give the count,
            // which is no valid index.
            const auto at = std::find(shown.begin(), shown.end(), CString(field)) - shown.begin();
            ::SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
            ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        };
    };
    const INT_PTR answer = RunToMapping(sheet, 5, file, [&] {
        CImportPageMapFields& page = sheet.m_mappingPage;
        EXPECT_FALSE(Lines(page)[1].checked) << "\"When\" is no name the page knows";
        // Checking the box of a line without a field opens Change Mapping instead.
        answerer.Answer(choose(u"Start Date", true));
        // The dialog opens and closes inside this call, so its answer had to be set before.
        // Afterwards the line has both the field and its check mark.
        page.List().SetCheck(1, TRUE);
        EXPECT_TRUE(answerer.Asked());
        EXPECT_EQ(Lines(page)[1].field, CString(u"Start Date"));
        EXPECT_TRUE(Lines(page)[1].checked);
        // The same field given to "Where" leaves "When".
        answerer.Answer(choose(u"Start Date", false));
        // Opens the dialog directly for the third column, "Where", and picks the field that "When"
        // already holds.
        page.ChangeMapping(2);
        EXPECT_EQ(Lines(page)[2].field, CString(u"Start Date"));
        // A field belongs to one column at a time. Giving it to another one empties the old line
        // and takes away its check mark.
        EXPECT_TRUE(Lines(page)[1].field.IsEmpty());
        EXPECT_FALSE(Lines(page)[1].checked);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(answer, IDCANCEL);
    const std::vector<CString> expected = {u"Categories", u"End Date", u"End Time", u"Location", u"Notes",
                                           u"Private", u"Start Date", u"Start Time", u"Title"};
    // The names come from the first dialog only. They are the fields offered for events, in
    // alphabetical order.
    EXPECT_EQ(names, expected);
    // The one beep comes from the OK sent without a selection in the first dialog. The second
    // dialog has a selection before OK and stays silent.
    EXPECT_EQ(s.boxes.Beeps().size(), 1u);
}

TEST(ImportFieldNames, ContactsOfferEightyTwoFieldsWithoutCallback)
{
    // The argument is the kind of item, here 4 for contacts, and the result lists the numbers of
    // the fields on offer.
    const std::vector<int> contacts = GetOfferedImportFields(4);
    EXPECT_EQ(contacts.size(), 82u);
    // Field 46 is left out of the list on offer, yet the next line shows that Outlook's header
    // still leads to it. The two functions must therefore not be taken to cover the same fields.
    EXPECT_EQ(std::count(contacts.begin(), contacts.end(), 46), 0);
    EXPECT_EQ(GetOutlookHeaderField(u"callback"), 46);
    // The header is given in capitals and the one above in small letters, so the lookup must not
    // depend on case.
    EXPECT_EQ(GetOutlookHeaderField(u"E-MAIL ADDRESS"), 13);
    // 0 means that the header leads to no field.
    EXPECT_EQ(GetOutlookHeaderField(u"Birthday"), 0);
    // Numbers without a field, such as 0 and 94, give an empty name, so a caller can pass the 0 of
    // a failed lookup straight on.
    EXPECT_TRUE(GetImportFieldName(0).IsEmpty());
    EXPECT_TRUE(GetImportFieldName(94).IsEmpty());
    EXPECT_EQ(GetImportFieldName(88), CString(u"End Date"));
}
