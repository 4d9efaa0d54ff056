// The contact page's field groups on a real database: rows added from the Add menus, renumbered when
// stored, limited per group (the Add button disabled at the limit), removed by their cross with the
// focus moving on, the scroll bar narrowing the fields, the "REG" setting for empty groups, an address
// that cannot be split opening "Check Address", a row that cannot be made keeping its entry, web rows
// of 255 characters and the links of web rows (https opens, file: asks).
#include "ui/contacts/ContactEditorFixture.h"

#include "core/paths/Profile.h"
#include "featurepack/CContextMenuManager.h"
#include "platform/window/SystemMetrics.h"
#include "support/framework/DialogAnswerer.h"
#include "ui/contacts/CCheckAddressDlg.h"

using namespace contacttest;

namespace {

using Groups = CContactGeneralDialogScroll;

// Answers every menu with the item of the given text (none: nothing chosen) and keeps the texts.
class CAnsweringMenus : public CContextMenuManager {
public:
    // Compared with the whole menu text, ampersand included, so it has to be written as "&Work
    // Phone 2".
    CString answer;
    std::vector<CString> items;
    int shown = 0;
    UINT TrackPopupMenu(HMENU menu, int, int, CWnd*, BOOL) override
    {
        ++shown;
        items.clear();
        UINT chosen = 0;
        // The loop goes on after a match so that items holds the complete menu. A submenu's own
        // entries are not visited.
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char16_t text[128] = {};
            ::GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
            items.push_back(CString(text));
            if (!answer.IsEmpty() && CString(text) == answer)
                chosen = ::GetMenuItemID(menu, i);
        }
        // The command id of the chosen item, or 0 when the answer is empty or matches no text.
        return chosen;
    }
};

// Sends the parent what a real click sends. It runs to the end before returning, so a menu has
// been answered and its row made when Click comes back. It doesn't look at whether the button is
// enabled.
void Click(CWnd& button)
{
    button.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED), LPARAM(button.m_hWnd));
}

int Width(CWnd* window)
{
    RECT rect;
    window->GetWindowRect(&rect);
    return rect.right - rect.left;
}

} // namespace

// The number in a caption comes from the menu, the stored id from the row's place among those of
// its kind, so a lone "Work Phone 2" is stored as the first work phone.
TEST_F(ContactEditorTest, RowsAddedFromTheMenusAreRenumberedWhenStored)
{
    CAnsweringMenus menus;
    CContactEditWnd* editor = OpenNew();
    Groups& groups = editor->GetContactPage().GetFieldGroups();
    ASSERT_EQ(groups.GetRowCount(Groups::kPhones), 1);
    TypeAndLeave(editor->GetContactPage().GetNameField(), u"Anna Weber", editor->GetContactPage().GetCompanyField());
    // The mobile row becomes a second work phone, then a second home phone is added: stored as the first of each.
    menus.answer = u"&Work Phone 2";
    Click(*groups.GetTypeButton(Groups::kPhones, 0));
    EXPECT_TRUE(std::find(menus.items.begin(), menus.items.end(), CString(u"&Mobile Phone")) != menus.items.end());
    EXPECT_EQ(menus.items.back(), CString(u"Custom..."));
    EXPECT_EQ(groups.GetRowCaption(Groups::kPhones, 0), CString(u"Work Phone 2"));
    Type(*groups.GetRowEdit(Groups::kPhones, 0), u"030 1111");
    menus.answer = u"&Home Phone 2";
    Click(*groups.GetAddButton(Groups::kPhones));
    ASSERT_EQ(groups.GetRowCount(Groups::kPhones), 2);
    EXPECT_EQ(::GetFocus(), groups.GetRowEdit(Groups::kPhones, 1)->GetSafeHwnd()) << "the new row takes the caret";
    Type(*groups.GetRowEdit(Groups::kPhones, 1), u"030 2222");
    // Four numbered e-mails: the first three in order, the fourth the first again.
    const char16_t* emailKeys[] = {u"&Email 2", u"&Email 3", u"&Primary Email"};
    for (const char16_t* key : emailKeys) {
        menus.answer = key;
        Click(*groups.GetAddButton(Groups::kEmails));
    }
    ASSERT_EQ(groups.GetRowCount(Groups::kEmails), 4);
    const char16_t* addresses[] = {u"a@example.org", u"b@example.org", u"c@example.org", u"d@example.org"};
    for (int i = 0; i < 4; ++i)
        Type(*groups.GetRowEdit(Groups::kEmails, i), addresses[i]);
    ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();

    std::unique_ptr<CContactObj> stored = Load(editor->GetContact()->GetUid());
    ASSERT_EQ(stored->GetPhones().GetSize(), 2);
    EXPECT_EQ(stored->GetPhones().GetAt(0)->GetFieldId(), 0x48578B25u) << "PHONE_WORK_1";
    EXPECT_EQ(stored->GetPhones().GetAt(1)->GetFieldId(), 0x77585C05u) << "PHONE_HOME_1";
    ASSERT_EQ(stored->GetEmails().GetSize(), 4);
    // Three ids serve four rows: the fourth starts over with kPrimaryEmail. As an id can occur
    // twice, the rows are compared by index and not looked up by id.
    const UINT emailIds[] = {fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kEmail3, fieldid::kPrimaryEmail};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stored->GetEmails().GetAt(i)->GetFieldId(), emailIds[i]) << i;
        EXPECT_EQ(stored->GetEmails().GetAt(i)->GetText(), CString(addresses[i]));
    }
}

TEST_F(ContactEditorTest, TheTwentiethEmailDisablesItsAddButtonAndRemovingAMiddleRowFocusesTheNext)
{
    CContactEditWnd* editor = OpenNew();
    Groups& groups = editor->GetContactPage().GetFieldGroups();
    // Stops one below the limit of 20 to see the button still enabled; the next row then reaches
    // the limit.
    while (groups.GetRowCount(Groups::kEmails) < 19)
        ASSERT_TRUE(groups.AddRow(Groups::kEmails, fieldid::kWorkEmail));
    EXPECT_TRUE(groups.GetAddButton(Groups::kEmails)->IsWindowEnabled());
    ASSERT_TRUE(groups.AddRow(Groups::kEmails, fieldid::kWorkEmail));
    EXPECT_FALSE(groups.GetAddButton(Groups::kEmails)->IsWindowEnabled()) << "20 rows: no more";
    EXPECT_FALSE(groups.AddRow(Groups::kEmails, fieldid::kWorkEmail));

    // Row 6 gets a text to know it by. When row 5 goes, row 6 moves up to index 5, and both the
    // focus and the text are checked there.
    Type(*groups.GetRowEdit(Groups::kEmails, 6), u"next@example.org");
    CRichEdit20Ctrl* middle = groups.GetRowEdit(Groups::kEmails, 5);
    // The cross inside the field tells its parent with the field's id and code 0.
    groups.SendMessage(WM_COMMAND, WPARAM(middle->GetDlgCtrlID()), LPARAM(middle->m_hWnd));
    EXPECT_EQ(groups.GetRowCount(Groups::kEmails), 19);
    CString focused;
    ASSERT_NE(CWnd::FromHandlePermanent(::GetFocus()), nullptr);
    EXPECT_EQ(::GetFocus(), groups.GetRowEdit(Groups::kEmails, 5)->GetSafeHwnd());
    groups.GetRowEdit(Groups::kEmails, 5)->GetText(focused, FALSE);
    EXPECT_EQ(focused, CString(u"next@example.org")) << "the row after the removed one";
    EXPECT_TRUE(groups.GetAddButton(Groups::kEmails)->IsWindowEnabled());
    // Phone row 21 keeps to the phones' ids.
    while (groups.GetRowCount(Groups::kPhones) < 21)
        ASSERT_TRUE(groups.AddRow(Groups::kPhones, fieldid::kPager));
    // Both start at -1, so values that GroupOfId leaves unset fail the checks. Index 20 is the
    // 21st row: a span of 20 ids, enough for the e-mails, would put it into another group.
    int group = -1, slot = -1;
    ASSERT_TRUE(Groups::GroupOfId(groups.GetRowEdit(Groups::kPhones, 20)->GetDlgCtrlID(), group, slot));
    EXPECT_EQ(group, int(Groups::kPhones));
    EXPECT_EQ(slot, 20);
}

TEST_F(ContactEditorTest, TheScrollBarNarrowsTheFieldsAndGivesTheWidthBack)
{
    CContactEditWnd* editor = OpenNew();
    Groups& groups = editor->GetContactPage().GetFieldGroups();
    // Fewer rows than fit: no bar.
    for (int g = 1; g < Groups::kGroupCount; ++g)
        groups.RemoveRow(g, 0, false);
    // The loop above begins at group 1 and so leaves the phones their row, the one whose width is
    // measured.
    ASSERT_FALSE(groups.IsScrollBarShown());
    const int wide = Width(groups.GetRowEdit(Groups::kPhones, 0));
    // Ends even if the bar does not appear: at the group's limit AddRow returns false, and the
    // ASSERT leaves the test.
    while (!groups.IsScrollBarShown())
        ASSERT_TRUE(groups.AddRow(Groups::kPhones, fieldid::kPager));
    // The bar takes its system width and 4 pixels more; with a width of 17 the field would lose
    // 21.
    EXPECT_EQ(Width(groups.GetRowEdit(Groups::kPhones, 0)), wide - (::GetSystemMetrics(SM_CXHSCROLL) + 4));
    while (groups.IsScrollBarShown())
        groups.RemoveRow(Groups::kPhones, groups.GetRowCount(Groups::kPhones) - 1, false);
    EXPECT_EQ(Width(groups.GetRowEdit(Groups::kPhones, 0)), wide);
}

TEST_F(ContactEditorTest, AStoredContactWithoutPhonesKeepsOneEmptyRowUnlessRegIsSet)
{
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.AddUser(u"DBA");
    contact.SetFolderUid(ContactsFolder());
    contact.SetFieldText(contactslot::kLastName, u"Empty");
    contact.SetName(u"Empty");
    ASSERT_EQ(session.item.SaveContact(contact, 0, 0), 0) << env.Log();
    for (int reg : {0, 1}) {
        WriteProfileInt(u"Common", u"REG", reg);
        CContactEditWnd* editor = OpenStored(contact.GetUid());
        EXPECT_EQ(editor->GetContactPage().GetRowCount(CContactGeneralDialogBar::kPhones), reg == 0 ? 1 : 0) << reg;
        // The fixture's list still holds this handle; TearDown passes over it because IsWindow is
        // then false.
        editor->DestroyWindow();
    }
    // Back to 0 for the tests that follow. The loop uses EXPECT, so a failed check there still
    // gets here.
    WriteProfileInt(u"Common", u"REG", 0);
}

TEST_F(ContactEditorTest, AnEntryWhoseRowCannotBeMadeIsStoredAgain)
{
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.AddUser(u"DBA");
    contact.SetFolderUid(ContactsFolder());
    contact.SetFieldText(contactslot::kLastName, u"Five");
    contact.SetName(u"Five");
    for (int i = 0; i < 5; ++i) {
        CString number;
        number.Format(u"555-%04d", i);
        contact.GetPhones().Add(new CNamedTextField(fieldid::kPager, number));
    }
    ASSERT_EQ(session.item.SaveContact(contact, 0, 0), 0) << env.Log();
    // Makes the phone row with index 3 fail while the editor opens; the call after the opening
    // switches this off again, so rows made later are not affected.
    Groups::SetRowFailureForTesting(Groups::kPhones, 3);
    CContactEditWnd* editor = OpenStored(contact.GetUid());
    Groups::SetRowFailureForTesting(-1, -1);
    CContactGeneralDialogBar& page = editor->GetContactPage();
    // Rows 0 to 2 exist. Entry 3 fails and entry 4 is held back with it, which gives 3 shown and 2
    // kept aside, 5 in total.
    EXPECT_EQ(page.GetRowCount(CContactGeneralDialogBar::kPhones), 3);
    EXPECT_EQ(page.GetOverflowCount(CContactGeneralDialogBar::kPhones), 2);
    // Without a change the save would write nothing, and the five phones would be there whatever
    // the editor kept.
    TypeAndLeave(page.GetCompanyField(), u"Acme", page.GetNameField());
    ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
    std::unique_ptr<CContactObj> stored = Load(contact.GetUid());
    ASSERT_EQ(stored->GetPhones().GetSize(), 5) << "nothing lost with the rows that could not be made";
    EXPECT_EQ(stored->GetPhones().GetAt(4)->GetText(), CString(u"555-0004"));
}

TEST_F(ContactEditorTest, AnAddressThatCannotBeSplitOpensCheckAddress)
{
    CContactEditWnd* editor = OpenNew();
    CContactGeneralDialogBar& page = editor->GetContactPage();
    Groups& groups = page.GetFieldGroups();
    CRichEdit20Ctrl& address = *groups.GetRowEdit(Groups::kAddresses, 0);
    Type(address, u"Germany");
    CDialogAnswerer answerer;
    // The dialog opens inside the SetFocus below, so its answer is prepared first; the checks
    // after that call rely on the dialog having been filled in and closed.
    answerer.Answer([](HWND dialog) {
        ::SetDlgItemTextW(dialog, CCheckAddressDlg::kStreetId, u"Hauptstr. 5");
        ::SetDlgItemTextW(dialog, CCheckAddressDlg::kCityId, u"Berlin");
        ::SetDlgItemTextW(dialog, CCheckAddressDlg::kZipId, u"10115");
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    page.GetNameField().SetFocus();
    ASSERT_TRUE(answerer.Asked()) << "the check dialog opened on leaving the field";
    const CPostalAddress* held = groups.GetRowAddress(0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_city, CString(u"Berlin"));
    // The answerer sets no country: this one comes from the text typed into the row.
    EXPECT_EQ(held->m_country, CString(u"Germany"));
    EXPECT_TRUE(address.GetStyle() & ES_READONLY) << "a split address changes through the dialog";
    CString shown;
    address.GetText(shown, FALSE);
    // The control gives line ends as \r\n while m_fullText has \r, so they are made alike before
    // comparing.
    shown.Replace(u"\r\n", u"\r");
    EXPECT_EQ(shown, held->m_fullText);

    // The Edit button opens it again.
    CDialogAnswerer again;
    again.Answer([](HWND dialog) {
        // Street, city, postal code and country are filled by now, which leaves the state. Cancel
        // then closes the dialog so that Click can return.
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, CCheckAddressDlg::kStateId)) << "the first empty part";
        ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Click(*groups.GetEditButton(0));
    EXPECT_TRUE(again.Asked());
}

TEST_F(ContactEditorTest, AWebRowTakes255CharactersAndItsLinksOpenSafely)
{
    CContactEditWnd* editor = OpenNew();
    Groups& groups = editor->GetContactPage().GetFieldGroups();
    ASSERT_TRUE(groups.AddRow(Groups::kWeb, fieldid::kBlog));
    // A new contact has one web row already, so the added one has index 1.
    CRichEdit20Ctrl& web = *groups.GetRowEdit(Groups::kWeb, 1);
    const CString longText(u'x', 300);
    Type(web, longText.GetString());
    CString typed;
    web.GetText(typed, FALSE);
    EXPECT_EQ(typed.GetLength(), 255) << "a row added later takes as much as the database holds";

    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher(launcher);
    const struct {
        const char16_t* link;
        bool opens;
        bool asks;
    } cases[] = {{u"https://example.org/anna", true, false}, {u"file:///etc/passwd", false, true}};
    for (const auto& c : cases) {
        web.SetPlainText(c.link);
        // The file link must bring up a question; the reply No means that nothing may be started.
        if (c.asks)
            env.Boxes().QueueReply(IDNO);
        // Both recorders keep their entries from case to case, so a case is judged by what it
        // adds.
        const size_t boxes = env.Boxes().Boxes().size();
        const size_t started = launcher.Started().size();
        // Builds by hand the notice a rich edit sends for a click on a link: header, the mouse
        // message, its two parameters and the range of characters, here the whole text.
        ENLINK link{{web.m_hWnd, UINT_PTR(web.GetDlgCtrlID()), EN_LINK}, WM_LBUTTONUP, 0, 0,
                    CHARRANGE{0, LONG(CString(c.link).GetLength())}};
        groups.SendMessage(WM_NOTIFY, WPARAM(web.GetDlgCtrlID()), LPARAM(&link));
        EXPECT_EQ(launcher.Started().size() > started, c.opens) << CStringA(CString(c.link)).GetString();
        EXPECT_EQ(env.Boxes().Boxes().size() > boxes, c.asks) << CStringA(CString(c.link)).GetString();
    }
}
