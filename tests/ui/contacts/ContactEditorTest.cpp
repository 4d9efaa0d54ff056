// The contact editor on a real database through the item manager: a new contact typed, split into its
// name parts and stored, its change words, the file-as name following name and company until one of
// the user's own is typed, 55 phones of which 50 are shown and all kept through saves and an export,
// the picture's fitting and its menu, the pages cycled by Ctrl+Tab and the vCard export.
#include "ui/contacts/ContactEditorFixture.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"

using namespace contacttest;

// Walks one contact through its life: default rows, name split on leaving the field, first store,
// reading back from the database, and a second save with nothing changed.
TEST_F(ContactEditorTest, ANewContactShowsTheDefaultRowsSplitsTheNameAndIsStored)
{
    CContactEditWnd* editor = OpenNew();
    CContactGeneralDialogBar& page = editor->GetContactPage();
    const struct {
        int list;
        const char16_t* caption;
    } rows[] = {{CContactGeneralDialogBar::kPhones, u"Mobile Phone"},
                {CContactGeneralDialogBar::kEmails, u"Primary Email"},
                {CContactGeneralDialogBar::kWeb, u"Profile"},
                {CContactGeneralDialogBar::kMessengers, u"Skype"},
                {CContactGeneralDialogBar::kAddresses, u"Work Address"}};
    for (const auto& row : rows) {
        ASSERT_EQ(page.GetRowCount(row.list), 1) << row.list;
        EXPECT_EQ(page.GetRowCaption(row.list, 0), CString(row.caption));
    }
    // Asked before anything is typed: a contact not yet stored already gets the words of a new
    // one. 0xFEFF is sixteen bits set but for 0x0100.
    const ContactChangeFlags fresh = page.GetChangeFlags(*editor->GetContact());
    EXPECT_EQ(fresh.first, 0xFEFFu);
    EXPECT_EQ(fresh.second, 0x2F31u);

    TypeAndLeave(page.GetNameField(), u"Dr. Anna Maria Weber Jr.", page.GetCompanyField());
    const CContactObj& contact = *editor->GetContact();
    EXPECT_EQ(contact.GetFieldText(contactslot::kPrefix), CString(u"Dr."));
    EXPECT_EQ(contact.GetFieldText(contactslot::kFirstName), CString(u"Anna"));
    EXPECT_EQ(contact.GetFieldText(contactslot::kMiddleName), CString(u"Maria"));
    EXPECT_EQ(contact.GetFieldText(contactslot::kLastName), CString(u"Weber"));
    EXPECT_EQ(contact.GetFieldText(contactslot::kSuffix), CString(u"Jr."));
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), contact.BuildFileAsName(TRUE));
    // Two empty strings would pass the comparison above, so the name is also checked to be there.
    EXPECT_FALSE(contact.GetFieldText(contactslot::kFileAs).IsEmpty());

    Type(*page.GetRowEdit(CContactGeneralDialogBar::kPhones, 0), u"+49 170 1234567");
    ASSERT_TRUE(page.AddRow(CContactGeneralDialogBar::kPhones, fieldid::kHomePhone));
    Type(*page.GetRowEdit(CContactGeneralDialogBar::kPhones, 1), u"+49 30 987654");
    // Three lines separated by \r\n; the stored address is later expected to have "Berlin" as its
    // city, taken out of "10115 Berlin". The caret stays in this row, so SaveItem has to pick up a
    // field that was not left.
    Type(*page.GetRowEdit(CContactGeneralDialogBar::kAddresses, 0), u"Hauptstr. 5\r\n10115 Berlin\r\nGermany");
    EXPECT_TRUE(editor->IsModified());
    ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
    const int uid = editor->GetContact()->GetUid();
    ASSERT_NE(uid, 0);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(host.operations, std::vector<int>{updateop::kSaved});

    std::unique_ptr<CContactObj> stored = Load(uid);
    EXPECT_EQ(stored->GetFieldText(contactslot::kLastName), CString(u"Weber"));
    EXPECT_EQ(stored->GetPhones().GetText(fieldid::kMobilePhone), CString(u"+49 170 1234567"));
    EXPECT_EQ(stored->GetPhones().GetText(fieldid::kHomePhone), CString(u"+49 30 987654"));
    ASSERT_EQ(stored->GetPostalAddresses().GetSize(), 1);
    EXPECT_EQ(stored->GetPostalAddresses().GetAt(0)->m_city, CString(u"Berlin"));
    EXPECT_EQ(stored->GetEmails().GetSize(), 0) << "an empty row stores nothing";

    // Unchanged, a stored contact saves without a store; changed, with the words of an existing one.
    host.operations.clear();
    // The outcome is Stored here too, so it can't tell a real store from a skipped one; the empty
    // list of operations does.
    EXPECT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored);
    EXPECT_TRUE(host.operations.empty());
    const ContactChangeFlags existing = page.GetChangeFlags(*editor->GetContact());
    // With the 0xFC00 that the editor adds, the first word becomes 0xFCFF; the two values share no
    // bit.
    EXPECT_EQ(existing.first, 0xFFu) << "the editor adds 0xFC00";
    EXPECT_EQ(existing.second, 0xE18u);
}

TEST_F(ContactEditorTest, TheFileAsNameFollowsNameAndCompanyUntilTheUserTypesOne)
{
    CContactEditWnd* editor = OpenNew();
    CContactGeneralDialogBar& page = editor->GetContactPage();
    const CContactObj& contact = *editor->GetContact();
    // No name: the file-as name follows the company, from the old company to the new one.
    TypeAndLeave(page.GetCompanyField(), u"Acme", page.GetFileAsField());
    // The file-as name starts empty and takes the first company. In the next step it still equals
    // that old company, "Acme", and so moves on to "Globex".
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), CString(u"Acme"));
    TypeAndLeave(page.GetCompanyField(), u"Globex", page.GetNameField());
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), CString(u"Globex"));
    // The user's own file-as name survives name and company changes.
    TypeAndLeave(page.GetFileAsField(), u"My dentist", page.GetNameField());
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), CString(u"My dentist"));
    TypeAndLeave(page.GetNameField(), u"John Smith", page.GetCompanyField());
    TypeAndLeave(page.GetCompanyField(), u"Initech", page.GetNameField());
    // Both sources have changed by now, the name first and the company after it, so the check
    // covers the two paths in one.
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), CString(u"My dentist"));
    EXPECT_EQ(contact.GetFieldText(contactslot::kCompany), CString(u"Initech"));
}

// Builds the contact without the editor, since the page stops at 50 phone rows, then saves three
// times and counts the database's phones after each save.
TEST_F(ContactEditorTest, FiftyFivePhonesShowFiftyAndAllSurviveTwoSavesAndAnExport)
{
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.AddUser(u"DBA");
    contact.SetFolderUid(ContactsFolder());
    contact.SetFieldText(contactslot::kLastName, u"Many");
    contact.SetName(u"Many");
    for (int i = 0; i < 55; ++i) {
        CString number;
        number.Format(u"555-%04d", i);
        contact.GetPhones().Add(new CNamedTextField(i % 2 ? fieldid::kWorkPhone : fieldid::kHomePhone, number));
    }
    ASSERT_EQ(session.item.SaveContact(contact, 0, 0), 0) << env.Log();
    // Shows that the 55 are stored before the editor opens, so a number missing later was lost by
    // the editor.
    ASSERT_EQ(Load(contact.GetUid())->GetPhones().GetSize(), 55);

    CContactEditWnd* editor = OpenStored(contact.GetUid());
    CContactGeneralDialogBar& page = editor->GetContactPage();
    EXPECT_EQ(page.GetRowCount(CContactGeneralDialogBar::kPhones), 50);
    EXPECT_EQ(page.GetOverflowCount(CContactGeneralDialogBar::kPhones), 5);
    // Two saves, then an export and a save: all 55, the hidden five last.
    for (int round = 0; round < 3; ++round) {
        if (round == 2) {
            // These live for this block only, so the scripted file dialog and the recording
            // launcher are gone again before the save below.
            testsupport::TempDir dir;
            CScriptedFileDialogPresenter files;
            CScopedFileDialogPresenter scopedFiles(files);
            platform::CRecordingProcessLauncher launcher;
            platform::CScopedProcessLauncher scopedLauncher(launcher);
            // SendMessage returns after the command has run, so the path for the file dialog has
            // to be queued beforehand.
            files.QueuePath(dir.WFile("many.vcf"));
            editor->SendMessage(WM_COMMAND, cmd::kSaveAs);
        }
        // One more character in the first row makes the contact modified. Without it SaveItem
        // would return Stored without storing, and the round would prove nothing.
        Type(*page.GetRowEdit(CContactGeneralDialogBar::kPhones, 0), u"1");
        ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
        std::unique_ptr<CContactObj> stored = Load(contact.GetUid());
        ASSERT_EQ(stored->GetPhones().GetSize(), 55) << round;
        // Entries 50 to 54 must still read "555-0050" to "555-0054": the held back ones come after
        // the 50 rows in their old order. The size check before it catches one that was stored
        // twice.
        for (int i = 50; i < 55; ++i) {
            CString number;
            number.Format(u"555-%04d", i);
            EXPECT_EQ(stored->GetPhones().GetAt(i)->GetText(), number) << round << " " << i;
        }
    }
}

// A contact stored with plain notes and no rich text (a synchronization or a vCard import stores them so) shows
// the whole of its notes, and a save of another field keeps them.
TEST_F(ContactEditorTest, AContactStoredWithPlainNotesOnlyShowsThemWholeAndKeepsThemOnASave)
{
    // The first sentence has 31 characters and each addition 34, so 17 additions give 609, the
    // first length that is not below 600. The test then compares the whole text, so notes cut off
    // anywhere would show.
    CString notes = u"Met at the trade fair in Basel.";
    while (notes.GetLength() < 600)
        notes += u" Wants the catalogue every spring.";
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.AddUser(u"DBA");
    contact.SetFolderUid(ContactsFolder());
    contact.SetFieldText(contactslot::kLastName, u"Keller");
    contact.SetName(u"Keller");
    contact.SetNotesText(notes, notes.GetLength());
    ASSERT_EQ(session.item.SaveContact(contact, 0, 0), 0) << env.Log();
    // The condition the test rests on: with rich text stored, the editor would not have to fall
    // back on the plain notes.
    ASSERT_TRUE(Load(contact.GetUid())->GetNotesRtf().IsEmpty());

    CContactEditWnd* editor = OpenStored(contact.GetUid());
    ASSERT_NE(editor, nullptr);
    CString shown;
    editor->GetNotesContainer().m_richEdit.GetText(shown, FALSE);
    EXPECT_EQ(shown, notes);
    EXPECT_FALSE(editor->IsModified()) << "showing the notes changes nothing";

    CContactGeneralDialogBar& page = editor->GetContactPage();
    // Another field is changed so that the save really writes; the notes are left alone and must
    // come back the same.
    TypeAndLeave(page.GetCompanyField(), u"Keller Optik", page.GetNameField());
    ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
    std::unique_ptr<CContactObj> stored = Load(contact.GetUid());
    EXPECT_EQ(stored->GetFieldText(contactslot::kCompany), CString(u"Keller Optik"));
    EXPECT_EQ(stored->GetNotesText(), notes);
}

TEST(ContactPicture, TheShorterSideFillsTheButtonUnlessAStoredPictureFits)
{
    // Traced for a 100 by 100 button: 1000x500 scales its shorter side from 500 to 100 and becomes
    // 200x100. 50x40 stays as it is when stored, but otherwise grows by 100 / 40 = 2.5 to 125x100.
    // 300x100 already has a shorter side of 100 and keeps its size.
    const struct {
        int width, height;
        bool stored;
        LONG cx, cy;
    } cases[] = {{1000, 500, true, 200, 100}, {50, 40, true, 50, 40},  {50, 40, false, 125, 100},
                 {500, 1000, true, 100, 200}, {100, 100, true, 100, 100}, {300, 100, false, 300, 100}};
    for (const auto& c : cases) {
        const SIZE size = FitContactPicture(c.width, c.height, 100, 100, c.stored);
        EXPECT_EQ(size.cx, c.cx) << c.width << "x" << c.height << " " << c.stored;
        EXPECT_EQ(size.cy, c.cy) << c.width << "x" << c.height << " " << c.stored;
    }
}

TEST_F(ContactEditorTest, APictureChangesTheMenuAnIconIsIgnoredAndABadFileIsRefused)
{
    CContactEditWnd* editor = OpenNew();
    CContactGeneralDialogBar& page = editor->GetContactPage();
    EXPECT_EQ(editor->GetPictureMenuLabels(), std::vector<CString>{u"&Add Picture..."});
    testsupport::TempDir dir;
    CRasterImage image;
    ASSERT_TRUE(image.Create(1000, 500, RgbaPixel{200, 80, 40, 255}));
    std::vector<BYTE> png;
    ASSERT_TRUE(image.Encode(imageformat::kPng, png));
    // Both files hold the same PNG bytes, so when photo.ico is ignored, the name's extension is
    // what decides.
    for (const char* name : {"photo.png", "photo.ico"}) {
        std::ofstream out(dir.File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    {
        std::ofstream bad(dir.File("broken.jpg"), std::ios::binary);
        bad << "not a picture";
    }
    EXPECT_FALSE(page.AddPicture(dir.WFile("photo.ico"))) << "an icon is ignored";
    EXPECT_TRUE(env.Boxes().Boxes().empty()) << "silently";
    // The message box comes up inside AddPicture, so its answer must be queued before the call.
    env.Boxes().QueueReply(IDOK);
    EXPECT_FALSE(page.AddPicture(dir.WFile("broken.jpg")));
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text, CString(u"Unknown or invalid format."));

    ASSERT_TRUE(page.AddPicture(dir.WFile("photo.png"))) << env.Log();
    EXPECT_GT(editor->GetContact()->GetPictureSize(), 0u);
    EXPECT_EQ(editor->GetPictureMenuLabels(), (std::vector<CString>{u"&Change Picture...", u"&Remove Picture..."}));
    const ContactChangeFlags words = page.GetChangeFlags(*editor->GetContact());
    EXPECT_EQ(words.first, 0xFEFFu) << "a new contact names everything";
    editor->SendMessage(WM_COMMAND, cmd::kRemovePicture);
    EXPECT_EQ(editor->GetContact()->GetPictureSize(), 0u);
    EXPECT_EQ(editor->GetPictureMenuLabels(), std::vector<CString>{u"&Add Picture..."});
}

// Contact, Details, attachments, linked items and Contact again: four steps forward come back to
// the start, and one step back from there lands on the linked items.
TEST_F(ContactEditorTest, CtrlTabCyclesThePagesBothWays)
{
    CContactEditWnd* editor = OpenNew();
    CContactGeneralDialogBar& page = editor->GetContactPage();
    page.GetNameField().SetFocus();
    std::vector<CBaseEditDialogBar*> seen;
    for (int i = 0; i < 4; ++i) {
        editor->CyclePages(false);
        seen.push_back(editor->GetCurrentPage());
    }
    EXPECT_EQ(seen[0], &editor->GetDetailsPage()) << "Details follows Contact";
    EXPECT_EQ(seen[1], static_cast<CBaseEditDialogBar*>(editor->GetAttachmentsPage()));
    // The linked items page is told by exclusion: neither the contact page nor the attachments
    // page.
    EXPECT_NE(seen[2], &page);
    EXPECT_NE(seen[2], seen[1]);
    EXPECT_EQ(seen[3], &page) << "from the linked items back to the contact";
    EXPECT_TRUE(editor->GetNotesContainer().IsWindowVisible());
    editor->CyclePages(true);
    EXPECT_EQ(editor->GetCurrentPage(), seen[2]) << "Ctrl+Shift+Tab goes to the linked items";
    EXPECT_FALSE(editor->GetNotesContainer().IsWindowVisible());
}

TEST_F(ContactEditorTest, SaveAsProposesUntitledAndWritesTheVCard)
{
    CContactEditWnd* editor = OpenNew();
    testsupport::TempDir dir;
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter scopedFiles(files);
    platform::CRecordingProcessLauncher launcher;
    // Puts the recorder in place of the real launcher for the length of the test, so what the
    // export would start is only noted down.
    platform::CScopedProcessLauncher scopedLauncher(launcher);
    files.QueuePath(dir.WFile("untitled.vcf"));
    editor->SendMessage(WM_COMMAND, cmd::kSaveAs);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].fileName, CString(u"Untitled"));
    EXPECT_EQ(files.Requests()[0].defaultExtension, CString(u"vcf"));

    CContactGeneralDialogBar& page = editor->GetContactPage();
    TypeAndLeave(page.GetNameField(), u"Anna Weber", page.GetCompanyField());
    files.QueuePath(dir.WFile("anna.vcf"));
    editor->SendMessage(WM_COMMAND, cmd::kSaveAs);
    ASSERT_EQ(files.Requests().size(), 2u);
    EXPECT_EQ(files.Requests()[1].fileName, CString(u"Anna Weber"));
    std::ifstream in(dir.File("anna.vcf"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("BEGIN:VCARD"), std::string::npos);
    EXPECT_NE(text.find("Weber"), std::string::npos);
}
