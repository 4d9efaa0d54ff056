// The contact editor's look for the eye: a new contact, a full one with a photo and non-Latin names,
// 55 phones, a read-only one, the details page and the three small dialogs, in the white, dark and "Majorelle blue" themes at 96 and 144 DPI
// (build/look/contacts/); the full contact at 96 DPI, white and dark, is a golden.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/WindowHelpers.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CNewObjContainer.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/Display.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/common/UiImageResources.h"
#include "items/CCustomColumnMan.h"
#include "ui/contacts/CAddCustomFieldDlg.h"
#include "ui/contacts/CCheckAddressDlg.h"
#include "ui/contacts/CCheckFullNameDlg.h"
#include "ui/contacts/CContactEditWnd.h"
#include "ui/editors/EditorCommands.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/IEditorHost.h"

#include <string>

using namespace themedtest;

namespace {

// Gives the editor its item manager and drops the update notices; the look tests save nothing and
// so have no notices to check.
class LookHost : public IEditorHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    void UpdateObjects(CUpdateObjectsParams&) override {}
    HWND GetMainFrameWindow() override { return nullptr; }
    CItemObjMan* manager = nullptr;
};

// Chooses what Shoot pictures: New skips Fill, ManyPhones gets 55 numbers in place of two,
// ReadOnly changes the request, and Details switches the page after opening.
enum class Kind { New, Full, ManyPhones, ReadOnly, Details };

class ContactEditorLookTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        RegisterUiImageResources();
        m_host.manager = &m_session.item;
        m_previousHost = SetEditorHost(&m_host);
        SetFolderTreeSource(&m_session.item.GetFolderTreeStorage(), &m_session.item.GetFolderTreeStamp());
    }
    void TearDown() override
    {
        SetFolderTreeSource(nullptr, nullptr);
        SetEditorHost(m_previousHost);
        SetDisplayMonitors({});
        // The test ends at 144 DPI, so the scale goes back to 96 for whatever test runs next in
        // the process.
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
    // Fills the object in memory and stores nothing; the uid 77 is set by hand and matches no
    // record made here.
    static void Fill(CContactObj& contact, Kind kind)
    {
        contact.SetUid(77);
        contact.SetFieldText(contactslot::kFirstName, u"Αικατερίνη");
        contact.SetFieldText(contactslot::kLastName, u"Παπαδοπούλου");
        contact.SetFieldText(contactslot::kCompany, u"株式会社サンプル");
        contact.SetFieldText(contactslot::kFileAs, u"Παπαδοπούλου, Αικατερίνη");
        // BuildFullName takes the parts set above, so the name has to come after the first and
        // last name.
        contact.SetName(contact.BuildFullName());
        if (kind == Kind::ManyPhones) {
            for (int i = 0; i < 55; ++i) {
                CString number;
                number.Format(u"+30 21 0555 %04d", i);
                // Odd numbers are work phones and even ones home phones, which gives 27 and 28,
                // numbered 0000 to 0054.
                contact.GetPhones().Add(new CNamedTextField(i % 2 ? fieldid::kWorkPhone : fieldid::kHomePhone, number));
            }
        } else {
            contact.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, u"+30 694 123 4567"));
            contact.GetPhones().Add(new CNamedTextField(fieldid::kWorkPhone, u"+30 21 0123 4567"));
        }
        contact.GetEmails().Add(new CNamedTextField(fieldid::kPrimaryEmail, u"katerina@example.gr"));
        contact.GetWebAddresses().Add(new CNamedTextField(fieldid::kWebPage, u"https://example.gr/katerina"));
        contact.GetMessengers().Add(new CNamedTextField(fieldid::kSkype, u"katerina.p"));
        auto* address = new CPostalAddress(fieldid::kWorkAddress);
        // Only the full text is set, with \r between the lines; the single parts such as m_city
        // are left untouched.
        address->m_fullText = u"Ermou 25\r10563 Athens\rGreece";
        contact.GetPostalAddresses().Add(address);
        const struct {
            int field;
            const char16_t* text;
        } details[] = {{contactslot::kDepartment, u"Έρευνα και Ανάπτυξη"}, {contactslot::kOffice, u"Κτίριο Β, 4ος όροφος"},
                       {contactslot::kJobTitle, u"Senior Research Engineer"}, {contactslot::kProfession, u"Engineer"},
                       {contactslot::kManagerName, u"山田 太郎"}, {contactslot::kManagerPhone, u"+81 3 1234 5678"},
                       {contactslot::kNickname, u"Κατερίνα"}, {contactslot::kSpouse, u"Νίκος"},
                       {contactslot::kChildren, u"Μαρία\rΓιώργος"}, {contactslot::kHobbies, u"Sailing, photography"}};
        for (const auto& detail : details)
            contact.SetFieldText(detail.field, detail.text);
        contact.SetFieldInteger(contactslot::kGender, 1);
        contact.SetFieldDateTime(contactslot::kBirthday, COleDateTime(1986, 4, 23, 0, 0, 0));
        CRasterImage photo;
        // A flat 240 by 320 picture, taller than wide. If it can't be made, the contact simply has
        // no photo and the shot goes on.
        if (photo.Create(240, 320, RgbaPixel{70, 120, 190, 255}))
            contact.SetPicture(photo);
    }
    // Builds the contact, opens an editor on it in the same steps as the fixture of the other
    // tests, draws the window and then its fields into one image, writes the PNG and destroys the
    // editor. The contact itself is not saved to the database.
    void Shoot(const std::string& name, Kind kind)
    {
        CNewObjContainer holder(itemkind::kContact);
        CContactObj& contact = *holder.GetObj()->AsContact();
        if (kind != Kind::New)
            Fill(contact, kind);
        contact.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
        contact.SetCurrentUser(u"DBA");
        CEditItemRequest request;
        request.holder = &holder;
        request.readOnly = kind == Kind::ReadOnly;
        auto* editor = new CContactEditWnd;
        // A failed ASSERT leaves only this function, so the test carries on with the next picture.
        ASSERT_TRUE(editor->CreateForItem(request));
        editor->RestoreWindowState();
        if (kind == Kind::Details)
            editor->SendMessage(WM_COMMAND, cmd::kContactDetailsPage);
        Pump();
        RECT area;
        editor->GetWindowRect(&area);
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
        cairo_t* cr = cairo_create(out);
        // The whole window goes in first and the edit fields over it; in the other order the
        // window's picture would cover the fields. Both use the same area, which puts a field at
        // its place within the window.
        PasteWindow(cr, editor->GetSafeHwnd(), area);
        CContactGeneralDialogBar& page = editor->GetContactPage();
        std::vector<HWND> fields{page.GetNameField().GetSafeHwnd(), page.GetCompanyField().GetSafeHwnd(),
                                 page.GetFileAsField().GetSafeHwnd(), editor->GetNotesContainer().m_richEdit.GetSafeHwnd()};
        CContactGeneralDialogScroll& groups = page.GetFieldGroups();
        for (int group = 0; group < CContactGeneralDialogScroll::kGroupCount; ++group)
            for (int i = 0; i < groups.GetRowCount(group); ++i)
                fields.push_back(groups.GetRowEdit(group, i)->GetSafeHwnd());
        for (const auto& box : CContactDetailsDialogBar::kTextBoxes)
            fields.push_back(editor->GetDetailsPage().GetTextBox(box.controlId)->GetSafeHwnd());
        // IsWindowVisible is false when a parent is hidden, so the list may hold the fields of
        // both pages: those of the page not on show drop out here.
        for (HWND field : fields)
            if (::IsWindowVisible(field))
                PasteWindow(cr, field, area);
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(out, testsupport::LookPath("contacts/" + name).c_str()), CAIRO_STATUS_SUCCESS);
        // Compares by name, so the names the test builds ("contact-full-" plus "white-96.png")
        // must keep this form; after a renaming the comparison would be skipped without a failure.
        // The picture is written first, so it is there to look at when the comparison fails.
        if (name == "contact-full-white-96.png" || name == "contact-full-dark-96.png")
            EXPECT_LE(testsupport::CompareWithGolden(out, name, 8), 200) << name;
        cairo_surface_destroy(out);
        editor->DestroyWindow();
    }

    // A dialog made modeless over the screen, pictured and closed.
    void ShootDialog(const std::string& name, CDialog& dialog, UINT templateId)
    {
        // Create makes the dialog modeless, so the call returns and the picture can be taken;
        // DoModal would wait for an answer that nobody gives.
        ASSERT_TRUE(dialog.Create(templateId, nullptr));
        dialog.ShowWindow(SW_SHOW);
        Pump();
        RECT area;
        dialog.GetWindowRect(&area);
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
        cairo_t* cr = cairo_create(out);
        PasteWindow(cr, dialog.GetSafeHwnd(), area);
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(out, testsupport::LookPath("contacts/" + name).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(out);
        dialog.DestroyWindow();
    }

    sessiontest::SessionEnvironment m_env;
    itemmantest::ItemManSession m_session{m_env};
    LookHost m_host;
    IEditorHost* m_previousHost = nullptr;
};

} // namespace

// Three themes, two scales and eight pictures make 48 files; two of them are compared with a
// golden, the rest are for looking at.
TEST_F(ContactEditorLookTest, TheContactEditorInThreeThemesAt96And144Dpi)
{
    const struct {
        const char* name;
        // A COLORREF holds blue in its third byte and red in the lowest one, so 0x00C1474E is red
        // 0x4E, green 0x47, blue 0xC1.
        COLORREF base;
    } themes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"custom", 0x00C1474E} /* "Majorelle blue" */};
    for (const auto& theme : themes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // The screen grows with the scale, 1400 pixels at 96 DPI and 1400 * 144 / 96 = 2100 at
            // 144, so the editor has the same room in logical size.
            const int s = MulDiv(1400, dpi, 96);
            SetDisplayMonitors({DisplayMonitor{RECT{0, 0, s, s}, RECT{0, 0, s, s}, true}});
            const std::string suffix = std::string(theme.name) + "-" + std::to_string(dpi) + ".png";
            Shoot("contact-new-" + suffix, Kind::New);
            Shoot("contact-full-" + suffix, Kind::Full);
            Shoot("contact-55-phones-" + suffix, Kind::ManyPhones);
            Shoot("contact-read-only-" + suffix, Kind::ReadOnly);
            Shoot("contact-details-" + suffix, Kind::Details);
            CContactObj contact;
            Fill(contact, Kind::Full);
            CCheckFullNameDlg name(contact, nullptr);
            ShootDialog("check-full-name-" + suffix, name, CCheckFullNameDlg::kTemplateId);
            CPostalAddress address(fieldid::kHomeAddress);
            // The single parts are set here and the full text is not, the reverse of the address
            // in Fill.
            address.m_street = u"Ermou 25\rApartment 3";
            address.m_city = u"Athens";
            address.m_postalCode = u"10563";
            address.m_country = u"Greece";
            CCheckAddressDlg check(address, nullptr);
            ShootDialog("check-address-" + suffix, check, CCheckAddressDlg::kTemplateId);
            CCustomColumnMan columns;
            CAddCustomFieldDlg custom(columns, nullptr, FALSE, 3, nullptr);
            ShootDialog("add-custom-field-" + suffix, custom, CAddCustomFieldDlg::kTemplateId);
        }
    }
}
