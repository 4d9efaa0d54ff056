// The contact editor on a real database through the item manager: a new contact typed, split into its
// name parts and stored, its change words, the file-as name following name and company until one of
// the user's own is typed, 55 phones of which 50 are shown and all kept through saves and an export,
// the picture's fitting and its menu, the pages cycled by Ctrl+Tab and the vCard export.
#include "ui/contacts/CContactEditWnd.h"

#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/Display.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditTypes.h"
#include "support/TestSupport.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/EditorCommands.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

class TestHost : public IEditorHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    void UpdateObjects(CUpdateObjectsParams& notice) override { operations.push_back(notice.m_operation); }
    HWND GetMainFrameWindow() override { return nullptr; }
    int GetSessionChangeMarker() override { return 0; }
    HRESULT DoPrint(HWND, const CArray<tagVItemInfoPrint>&) override { return S_OK; }
    CItemObjMan* manager = nullptr;
    std::vector<int> operations;
};

class ContactEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.manager = &session.item;
        m_previousHost = SetEditorHost(&host);
        SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
        SetFolderTreeSource(&session.item.GetFolderTreeStorage(), &session.item.GetFolderTreeStamp());
    }
    void TearDown() override
    {
        for (HWND window : m_windows)
            if (::IsWindow(window))
                ::DestroyWindow(window);
        SetFolderTreeSource(nullptr, nullptr);
        SetDisplayMonitors({});
        SetEditorHost(m_previousHost);
    }
    int ContactsFolder() { return session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact); }
    CContactEditWnd* Open(CNewObjContainer& holder)
    {
        CEditItemRequest request;
        request.holder = &holder;
        auto* editor = new CContactEditWnd;
        EXPECT_TRUE(editor->CreateForItem(request)) << env.Log();
        m_windows.push_back(editor->GetSafeHwnd());
        editor->RestoreWindowState();
        return editor;
    }
    CContactEditWnd* OpenNew()
    {
        CNewObjContainer holder(itemkind::kContact);
        holder.GetObj()->SetFolderUid(ContactsFolder());
        holder.GetObj()->SetCurrentUser(u"DBA");
        return Open(holder);
    }
    std::unique_ptr<CContactObj> Load(int uid)
    {
        CNewObjContainer holder(itemkind::kContact);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        EXPECT_EQ(session.item.GetItemForEdit(holder, load), 0) << env.Log();
        return std::unique_ptr<CContactObj>(static_cast<CContactObj*>(holder.GetObj()->Clone()));
    }
    CContactEditWnd* OpenStored(int uid)
    {
        CNewObjContainer holder(itemkind::kContact);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        EXPECT_EQ(session.item.GetItemForEdit(holder, load), 0) << env.Log();
        return Open(holder);
    }
    static void Type(CWnd& field, const char16_t* text)
    {
        field.SetFocus();
        for (const char16_t* c = text; *c; ++c)
            field.SendMessage(WM_CHAR, WPARAM(*c), 0);
    }
    // Types into a box and leaves it, as a person tabbing on does.
    static void TypeAndLeave(CRichEdit20Ctrl& field, const char16_t* text, CWnd& next)
    {
        field.SetFocus();
        field.SendMessage(EM_SETSEL, 0, -1);
        for (const char16_t* c = text; *c; ++c)
            field.SendMessage(WM_CHAR, WPARAM(*c), 0);
        next.SetFocus();
    }

    SessionEnvironment env;
    ItemManSession session{env};
    TestHost host;
    IEditorHost* m_previousHost = nullptr;
    std::vector<HWND> m_windows;
};

} // namespace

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
    EXPECT_FALSE(contact.GetFieldText(contactslot::kFileAs).IsEmpty());

    Type(*page.GetRowEdit(CContactGeneralDialogBar::kPhones, 0), u"+49 170 1234567");
    ASSERT_TRUE(page.AddRow(CContactGeneralDialogBar::kPhones, fieldid::kHomePhone));
    Type(*page.GetRowEdit(CContactGeneralDialogBar::kPhones, 1), u"+49 30 987654");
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
    EXPECT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored);
    EXPECT_TRUE(host.operations.empty());
    const ContactChangeFlags existing = page.GetChangeFlags(*editor->GetContact());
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
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), CString(u"Acme"));
    TypeAndLeave(page.GetCompanyField(), u"Globex", page.GetNameField());
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), CString(u"Globex"));
    // The user's own file-as name survives name and company changes.
    TypeAndLeave(page.GetFileAsField(), u"My dentist", page.GetNameField());
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), CString(u"My dentist"));
    TypeAndLeave(page.GetNameField(), u"John Smith", page.GetCompanyField());
    TypeAndLeave(page.GetCompanyField(), u"Initech", page.GetNameField());
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), CString(u"My dentist"));
    EXPECT_EQ(contact.GetFieldText(contactslot::kCompany), CString(u"Initech"));
}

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
    ASSERT_EQ(Load(contact.GetUid())->GetPhones().GetSize(), 55);

    CContactEditWnd* editor = OpenStored(contact.GetUid());
    CContactGeneralDialogBar& page = editor->GetContactPage();
    EXPECT_EQ(page.GetRowCount(CContactGeneralDialogBar::kPhones), 50);
    EXPECT_EQ(page.GetOverflowCount(CContactGeneralDialogBar::kPhones), 5);
    // Two saves, then an export and a save: all 55, the hidden five last.
    for (int round = 0; round < 3; ++round) {
        if (round == 2) {
            testsupport::TempDir dir;
            CScriptedFileDialogPresenter files;
            CScopedFileDialogPresenter scopedFiles(files);
            platform::CRecordingProcessLauncher launcher;
            platform::CScopedProcessLauncher scopedLauncher(launcher);
            files.QueuePath(dir.WFile("many.vcf"));
            editor->SendMessage(WM_COMMAND, cmd::kSaveAs);
        }
        Type(*page.GetRowEdit(CContactGeneralDialogBar::kPhones, 0), u"1");
        ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
        std::unique_ptr<CContactObj> stored = Load(contact.GetUid());
        ASSERT_EQ(stored->GetPhones().GetSize(), 55) << round;
        for (int i = 50; i < 55; ++i) {
            CString number;
            number.Format(u"555-%04d", i);
            EXPECT_EQ(stored->GetPhones().GetAt(i)->GetText(), number) << round << " " << i;
        }
    }
}

TEST(ContactPicture, TheShorterSideFillsTheButtonUnlessAStoredPictureFits)
{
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

TEST_F(ContactEditorTest, CtrlTabCyclesThePagesBothWays)
{
    CContactEditWnd* editor = OpenNew();
    CContactGeneralDialogBar& page = editor->GetContactPage();
    page.GetNameField().SetFocus();
    std::vector<CBaseEditDialogBar*> seen;
    for (int i = 0; i < 3; ++i) {
        editor->CyclePages(false);
        seen.push_back(editor->GetCurrentPage());
    }
    EXPECT_NE(seen[0], &page);
    EXPECT_NE(seen[1], &page);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[2], &page) << "from the linked items back to the contact";
    editor->CyclePages(true);
    EXPECT_EQ(editor->GetCurrentPage(), seen[1]) << "Ctrl+Shift+Tab goes to the linked items";
}

TEST_F(ContactEditorTest, SaveAsProposesUntitledAndWritesTheVCard)
{
    CContactEditWnd* editor = OpenNew();
    testsupport::TempDir dir;
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter scopedFiles(files);
    platform::CRecordingProcessLauncher launcher;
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
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("BEGIN:VCARD"), std::string::npos);
    EXPECT_NE(text.find("Weber"), std::string::npos);
}
