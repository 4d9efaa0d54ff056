// The contact editor's Details page and the two check dialogs on a real database: gender, birthday and
// anniversary written at once (a date without its time, "none" clearing the field), texts written when
// their box is left (also by Ctrl+Tab), Tab from the anniversary into the notes, a read-only contact;
// "Check Full Name" from the "..." button and "Check Address" with its country list, its first empty
// part and "Clear All"; "Add Custom Field" with its blank, long and predefined names.
#include "ui/contacts/ContactEditorFixture.h"

#include "items/CAddressParser.h"
#include "items/CPostalAddress.h"
#include "platform/base/LocaleData.h"
#include "framework/DialogManager.h"
#include "platform/window/InputRouting.h"
#include "support/framework/DialogAnswerer.h"
#include "items/CCustomColumnMan.h"
#include "procs/CDbCustomFieldStore.h"
#include "ui/contacts/CAddCustomFieldDlg.h"
#include "ui/contacts/CCheckAddressDlg.h"
#include "ui/contacts/CCheckFullNameDlg.h"

using namespace contacttest;

namespace {

// The date field's value; a null date without the field.
COleDateTime StoredDate(const CContactObj& contact, int field)
{
    // GetField gives null for a field the contact does not have, and a field that is there but
    // empty counts the same. Both come back with the status null, so callers compare GetStatus()
    // and need no pointer check.
    const CBaseField* date = contact.GetField(field);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return date && !date->IsEmpty() ? date->GetDateTime() : none;
}

// An id without a control reads as an empty string, just as an empty control does, so only a
// non-empty expectation also proves that the control is there.
CString DialogText(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    return control ? CWnd::FromHandle(control)->GetWindowText() : CString();
}

void SetDialogText(HWND dialog, int id, const char16_t* text)
{
    ::SetDlgItemTextW(dialog, id, text);
}

// Presses a key in the focused control, through the program's message route.
void Press(HWND top, UINT key)
{
    // The message goes to whichever control has the focus, so the caller sets the focus first.
    MSG msg{::GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    // The windows from the focused one up to top get the key before it is dispatched, and one that
    // takes it ends the route here. A plain SendMessage to the control would skip this step and
    // with it any key handling done there.
    if (!CWnd::WalkPreTranslateTree(top, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace

TEST(ContactDetailsGender, TheStoredValueIsLimitedToTheThreeEntries)
{
    // The valid indexes are 0 to 2: a stored 7 comes down to 2, -1 comes up to 0, and 1 stays as
    // it is. The last row has no field at all and reads as 0.
    const struct {
        int stored;
        bool present;
        int index;
    } cases[] = {{7, true, 2}, {-1, true, 0}, {1, true, 1}, {0, false, 0}};
    for (const auto& c : cases) {
        CContactObj contact;
        // Without the field the row's stored number is unused; it only labels a failure.
        if (c.present)
            contact.SetFieldInteger(contactslot::kGender, c.stored);
        EXPECT_EQ(CContactDetailsDialogBar::GenderIndex(contact), c.index) << c.stored;
    }
}

TEST_F(ContactEditorTest, TheDetailsPageShowsAndWritesTheSecondaryFields)
{
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.AddUser(u"DBA");
    contact.SetFolderUid(ContactsFolder());
    contact.SetFieldText(contactslot::kLastName, u"Weber");
    contact.SetName(u"Weber");
    contact.SetFieldText(contactslot::kDepartment, u"Research");
    // Outside the three entries on purpose: the page has to open on such a value, show the nearest
    // entry and still not count as edited.
    contact.SetFieldInteger(contactslot::kGender, 7);
    contact.SetFieldDateTime(contactslot::kBirthday, COleDateTime(1984, 5, 17, 0, 0, 0));
    ASSERT_EQ(session.item.SaveContact(contact, 0, 0), 0) << env.Log();

    // The editor works on the contact as read back from the database, not on the object built
    // above, which from here on only supplies the uid.
    CContactEditWnd* editor = OpenStored(contact.GetUid());
    editor->SendMessage(WM_COMMAND, cmd::kContactDetailsPage);
    CContactDetailsDialogBar& details = editor->GetDetailsPage();
    ASSERT_EQ(editor->GetCurrentPage(), &details);
    EXPECT_TRUE(editor->GetNotesContainer().IsWindowVisible()) << "the notes stay under the details";
    RECT notes;
    editor->GetNotesContainer().GetWindowRect(&notes);
    // IsWindowVisible stays true for a window covered by a sibling, so the order of the windows is
    // checked by a hit test at the middle of the notes. GetWindowRect and WindowFromPoint both use
    // screen coordinates. The hit may be a child of the container, hence the IsChild alternative.
    const HWND under = ::WindowFromPoint(POINT{(notes.left + notes.right) / 2, (notes.top + notes.bottom) / 2});
    EXPECT_TRUE(under == editor->GetNotesContainer().m_hWnd || ::IsChild(editor->GetNotesContainer().m_hWnd, under))
        << "the notes lie over the details page, not under it";
    CString shown;
    details.GetTextBox(CContactDetailsDialogBar::kDepartmentId)->GetText(shown, FALSE);
    EXPECT_EQ(shown, CString(u"Research"));
    EXPECT_EQ(details.GetGenderBox().GetCurSel(), 2) << "7 shows Male";
    // Showing 7 as entry 2 must not write 2 back: opening the page alone leaves nothing to save.
    EXPECT_FALSE(editor->IsModified());

    // Typed, then the page changed with Ctrl+Tab: the box was left, its text is the field.
    CRichEdit20Ctrl& office = *details.GetTextBox(CContactDetailsDialogBar::kOfficeId);
    // The text is written when the box loses the focus, so it has to have the focus first.
    office.SetFocus();
    // Sent as characters, so the control receives typed input; the blanks at both ends are there
    // for the trimming checked below.
    for (const char16_t* c = u"  Room 4.12  "; *c; ++c)
        office.SendMessage(WM_CHAR, WPARAM(*c), 0);
    editor->CyclePages(false);
    EXPECT_EQ(editor->GetContact()->GetFieldText(contactslot::kOffice), CString(u"Room 4.12")) << "trimmed";
    EXPECT_TRUE(editor->IsModified());
    // Cycling went to another page; the controls used next are on this one.
    editor->SendMessage(WM_COMMAND, cmd::kContactDetailsPage);

    // The gender box writes at once.
    details.GetGenderBox().SetFocus();
    details.GetGenderBox().SetCurSel(1);
    // SetCurSel changes the selection without notifying the parent, so the CBN_SELCHANGE that a
    // user's choice would cause is sent by hand.
    details.SendMessage(WM_COMMAND, MAKEWPARAM(CContactDetailsDialogBar::kGenderId, CBN_SELCHANGE),
                        LPARAM(details.GetGenderBox().m_hWnd));
    EXPECT_EQ(editor->GetContact()->GetField(contactslot::kGender)->GetInteger(), 1);

    // A day stepped up by a key: the date without a time; Space clears the birthday.
    CCustomDateTimeCtrl& anniversary = details.GetAnniversaryBox();
    // A known start value, so that the key has a date to step from.
    anniversary.SetDateTime(COleDateTime(2010, 6, 12, 0, 0, 0));
    anniversary.SetFocus();
    anniversary.SendMessage(WM_KEYDOWN, VK_UP);
    // Which part of the date the key steps is left open: the result is kept here and compared
    // again after the reload, not with a fixed date.
    const COleDateTime stored = StoredDate(*editor->GetContact(), contactslot::kAnniversary);
    EXPECT_EQ(stored.GetStatus(), COleDateTime::valid);
    // None of the three parts of a valid time is negative, so a sum of 0 means midnight.
    EXPECT_EQ(stored.GetHour() + stored.GetMinute() + stored.GetSecond(), 0);
    CCustomDateTimeCtrl& birthday = details.GetBirthdayBox();
    birthday.SetFocus();
    birthday.SendMessage(WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(editor->GetContact()->GetField(contactslot::kBirthday), nullptr) << "no birthday: no field 20";

    // Tab from the anniversary goes on into the notes, not round to the department.
    anniversary.SetFocus();
    Press(editor->GetSafeHwnd(), VK_TAB);
    EXPECT_EQ(::GetFocus(), editor->GetNotesContainer().m_richEdit.GetSafeHwnd());

    // Up to here the checks read the editor's contact in memory; from here on they read a fresh
    // copy from the database.
    ASSERT_EQ(editor->SaveItem(), EditorSaveOutcome::Stored) << env.Log();
    std::unique_ptr<CContactObj> loaded = Load(contact.GetUid());
    EXPECT_EQ(loaded->GetFieldText(contactslot::kOffice), CString(u"Room 4.12"));
    EXPECT_EQ(loaded->GetFieldText(contactslot::kDepartment), CString(u"Research"));
    // The user's choice has replaced the stored 7. GenderIndex would give 2 had the old value
    // survived.
    EXPECT_EQ(CContactDetailsDialogBar::GenderIndex(*loaded), 1);
    EXPECT_EQ(StoredDate(*loaded, contactslot::kBirthday).GetStatus(), COleDateTime::null) << "cleared";
    EXPECT_EQ(StoredDate(*loaded, contactslot::kAnniversary), stored);
}

TEST_F(ContactEditorTest, ADeletedContactShowsItsDetailsReadOnly)
{
    CNewObjContainer holder(itemkind::kContact);
    holder.GetObj()->SetFolderUid(ContactsFolder());
    holder.GetObj()->SetCurrentUser(u"DBA");
    // The state is set before the editor opens on the contact, so the page is already read-only
    // when it first shows.
    holder.GetObj()->SetStateFlags(itemstate::kDeleted);
    CContactEditWnd* editor = Open(holder);
    CContactDetailsDialogBar& details = editor->GetDetailsPage();
    // A text box becomes read-only but stays enabled, so its text can still be selected and
    // copied; the gender and date boxes are disabled instead.
    EXPECT_TRUE(details.GetTextBox(CContactDetailsDialogBar::kChildrenId)->GetStyle() & ES_READONLY);
    EXPECT_FALSE(details.GetGenderBox().IsWindowEnabled());
    EXPECT_FALSE(details.GetBirthdayBox().IsWindowEnabled());
    EXPECT_FALSE(details.GetAnniversaryBox().IsWindowEnabled());
}

TEST_F(ContactEditorTest, CheckFullNameFromTheDotsButtonSetsThePartsAndAFollowingFileAs)
{
    CContactEditWnd* editor = OpenNew();
    CContactGeneralDialogBar& page = editor->GetContactPage();
    // Moving on to the company box makes the page take the typed name, which the dialog then shows
    // split into first and last name.
    TypeAndLeave(page.GetNameField(), u"Anna Weber", page.GetCompanyField());
    CDialogAnswerer answerer;
    // The answer has to be in place before the button is clicked: the click runs a modal dialog
    // and returns only when that has closed.
    answerer.Answer([](HWND dialog) {
        EXPECT_EQ(DialogText(dialog, CCheckFullNameDlg::kFirstId), CString(u"Anna"));
        EXPECT_EQ(DialogText(dialog, CCheckFullNameDlg::kLastId), CString(u"Weber"));
        SetDialogText(dialog, CCheckFullNameDlg::kTitleId, u" Prof.\t");
        SetDialogText(dialog, CCheckFullNameDlg::kMiddleId, u"Maria");
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CContactGeneralDialogBar::kCheckNameId, BN_CLICKED),
                     LPARAM(page.GetCheckNameButton().m_hWnd));
    ASSERT_TRUE(answerer.Asked());
    const CContactObj& contact = *editor->GetContact();
    EXPECT_EQ(contact.GetFieldText(contactslot::kPrefix), CString(u"Prof.")) << "trimmed";
    EXPECT_EQ(contact.GetFieldText(contactslot::kMiddleName), CString(u"Maria"));
    CString name;
    page.GetNameField().GetText(name, FALSE);
    EXPECT_EQ(name, CString(u"Prof. Anna Maria Weber"));
    // The expected name is built by the contact from its new parts, so this checks that the stored
    // name was refreshed and not how it is formatted.
    EXPECT_EQ(contact.GetFieldText(contactslot::kFileAs), contact.BuildFileAsName(TRUE)) << "the file-as name follows";
    EXPECT_TRUE(page.IsModified());
}

// The dialog runs without a parent window, and its result is read from the address passed in. Each
// step has to end the dialog with IDOK or IDCANCEL, or DoModal does not return.
class CheckAddressTest : public ContactEditorTest {
protected:
    void TearDown() override
    {
        // The override lasts beyond a single test. TearDown also runs after a failed assertion, so
        // the tests that follow do not inherit a locale.
        platform::SetUserLocaleOverride("");
        ContactEditorTest::TearDown();
    }
    // Runs the dialog on the address; the step sees it open.
    INT_PTR Run(CPostalAddress& address, std::function<void(HWND)> step)
    {
        CDialogAnswerer answerer;
        answerer.Answer(std::move(step));
        CCheckAddressDlg dialog(address, nullptr);
        const INT_PTR answer = dialog.DoModal();
        // The expectations inside the step count only if it ran; without this check a dialog that
        // never opened would pass unnoticed.
        EXPECT_TRUE(answerer.Asked());
        return answer;
    }
};

TEST_F(CheckAddressTest, TheCountryComesFromTheListTheLocaleOrAsTyped)
{
    // What is stored goes before the locale: "United" leads to an entry that begins with it,
    // although en_US alone gives the United States of America, and "Atlantis", which is not in the
    // list, stays as typed instead of becoming Germany.
    const struct {
        const char* locale;
        const char16_t* stored;
        const char16_t* shown;
    } cases[] = {{"en_US", u"United", u"United Arab Emirates"},
                 {"de_DE", u"", u"Germany"},
                 {"en_US", u"", u"United States of America"},
                 {"de_DE", u"Atlantis", u"Atlantis"}};
    for (const auto& c : cases) {
        platform::SetUserLocaleOverride(c.locale);
        CPostalAddress address(fieldid::kWorkAddress);
        address.m_country = c.stored;
        Run(address, [&](HWND dialog) {
            // The count is the same in every row, so a country outside the list is shown as text
            // without being added as an entry.
            EXPECT_EQ(::SendDlgItemMessageW(dialog, CCheckAddressDlg::kCountryId, CB_GETCOUNT, 0, 0),
                      LRESULT(CCheckAddressDlg::kCountryCount));
            EXPECT_EQ(DialogText(dialog, CCheckAddressDlg::kCountryId), CString(c.shown)) << c.locale << " " << CStringA(CString(c.stored)).GetString();
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, CCheckAddressDlg::kStreetId)) << "the first empty part";
            ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        // In the first row the dialog showed "United Arab Emirates", yet the address still holds
        // "United": the completed name is stored only with OK.
        EXPECT_EQ(address.m_country, CString(c.stored)) << "Cancel changes nothing";
    }
}

TEST_F(CheckAddressTest, TwoStreetLinesAndTrimmedPartsAreStoredAndAFullAddressFocusesCancel)
{
    platform::SetUserLocaleOverride("de_DE");
    CPostalAddress address(fieldid::kHomeAddress);
    // The address separates street lines with a single CR, while the edit control needs CR LF. The
    // dialog converts in both directions.
    address.m_street = u"Hauptstr. 5\rHinterhaus";
    address.m_city = u"Berlin";
    address.m_state = u"Berlin";
    address.m_postalCode = u"10115";
    address.m_country = u"Germany";
    // The dialog has no box for this id; any number would do, as long as it comes back unchanged
    // after OK.
    address.m_valueId = 7;
    const INT_PTR answer = Run(address, [](HWND dialog) {
        EXPECT_EQ(DialogText(dialog, CCheckAddressDlg::kStreetId), CString(u"Hauptstr. 5\r\nHinterhaus"));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, IDCANCEL)) << "all five filled: Enter would cancel";
        SetDialogText(dialog, CCheckAddressDlg::kStreetId, u"Gartenweg 2\r\nAufgang B\r\n\r\n");
        SetDialogText(dialog, CCheckAddressDlg::kCityId, u"  Potsdam ");
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(answer, IDOK);
    // The box held "Gartenweg 2", "Aufgang B" and two more line ends: the inner CR LF becomes one
    // CR and the closing ones are dropped.
    EXPECT_EQ(address.m_street, CString(u"Gartenweg 2\rAufgang B")) << "one CR, no trailing empty lines";
    EXPECT_EQ(address.m_city, CString(u"Potsdam"));
    EXPECT_EQ(address.m_fieldId, fieldid::kHomeAddress);
    EXPECT_EQ(address.m_valueId, 7);
    // The full text is compared with one formatted from the address's own new parts, so it must
    // have been rebuilt after trimming and not kept from before.
    EXPECT_EQ(address.m_fullText, CAddressParser::FormatAddress(address.m_street, address.m_city, address.m_state,
                                                                address.m_postalCode, address.m_country));
}

TEST_F(CheckAddressTest, ClearAllThenOkStoresAnEmptyAddress)
{
    // With this locale the dialog proposes a country for an address without one, so Clear All has
    // a country to remove as well.
    platform::SetUserLocaleOverride("en_US");
    CPostalAddress address(fieldid::kWorkAddress);
    address.m_street = u"1 Infinite Loop";
    address.m_city = u"Cupertino";
    Run(address, [](HWND dialog) {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CCheckAddressDlg::kClearAllId, BN_CLICKED),
                       LPARAM(::GetDlgItem(dialog, CCheckAddressDlg::kClearAllId)));
        EXPECT_EQ(DialogText(dialog, CCheckAddressDlg::kCityId), CString());
        EXPECT_EQ(DialogText(dialog, CCheckAddressDlg::kCountryId), CString());
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // Neither the old parts nor the proposed country may come back when OK stores the emptied
    // boxes.
    EXPECT_TRUE(address.IsEmpty());
}

TEST_F(ContactEditorTest, AddCustomFieldBeepsAtBlanksLimitsTheNameAndTellsAPredefinedOne)
{
    CCustomColumnMan& columns = session.item.GetCustomColumns();
    CDbCustomFieldStore store(session.item.GetDbManager().GetConnection());
    // Blanks and tabs only: a beep, the dialog stays; then a name of 40 characters is cut to 32.
    UINT id = 0;
    {
        // The block ends this answerer and dialog before the loop below creates its own; only the
        // new field's id is carried out.
        CDialogAnswerer answerer;
        // The steps run one after the other. OK on the blank name does not close the dialog, so
        // the second step works on the same one.
        answerer.AnswerSteps({[](HWND dialog) {
                                  EXPECT_EQ(DialogText(dialog, CAddCustomFieldDlg::kHeadingId), CString(u"Messenger"));
                                  SetDialogText(dialog, CAddCustomFieldDlg::kNameId, u" \t ");
                                  ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                              },
                              [](HWND dialog) {
                                  HWND name = ::GetDlgItem(dialog, CAddCustomFieldDlg::kNameId);
                                  ::SetFocus(name);
                                  // Typed character by character because an edit control's length
                                  // limit holds for typing and not for text set by the program. Of
                                  // the 40 letters, a to z and then a to n, 8 have to be refused.
                                  for (int i = 0; i < 40; ++i)
                                      ::SendMessageW(name, WM_CHAR, WPARAM(u'a' + i % 26), 0);
                                  EXPECT_EQ(DialogText(dialog, CAddCustomFieldDlg::kNameId).GetLength(), 32);
                                  ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                              }});
        CAddCustomFieldDlg dialog(columns, &store, FALSE, customfieldgroup::kInstantMessaging, nullptr);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        id = dialog.GetFieldId();
    }
    EXPECT_EQ(env.Boxes().Beeps().size(), 1u) << "the blank name beeped";
    EXPECT_NE(id, 0u);
    // The name is read back from the column manager by the new id, so the field was registered
    // there with its full 32 characters.
    EXPECT_EQ(columns.GetFieldName(id, false).GetLength(), 32);

    // A predefined name: with the check the dialog tells it and stays; without, it gives the field's id.
    for (BOOL check : {TRUE, FALSE}) {
        CDialogAnswerer answerer;
        std::vector<CDialogAnswerer::Step> steps{[](HWND dialog) {
            SetDialogText(dialog, CAddCustomFieldDlg::kNameId, u"Skype");
            ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        }};
        // With the check, OK leaves the dialog open after the message, so a second step has to
        // cancel it; without the check the first OK already closes it.
        if (check)
            steps.push_back([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        answerer.AnswerSteps(steps);
        // The list of boxes runs through the whole test, so only its growth tells whether this
        // dialog showed one.
        const size_t before = env.Boxes().Boxes().size();
        // The reply has to be queued before DoModal, since the message box appears while that call
        // is still running.
        if (check)
            env.Boxes().QueueReply(IDOK);
        CAddCustomFieldDlg dialog(columns, &store, check, customfieldgroup::kInstantMessaging, nullptr);
        const INT_PTR answer = dialog.DoModal();
        if (check) {
            EXPECT_EQ(answer, IDCANCEL);
            // An assertion and not an expectation, because back() on the next line needs at least
            // one box in the list.
            ASSERT_EQ(env.Boxes().Boxes().size(), before + 1);
            EXPECT_EQ(env.Boxes().Boxes().back().text, CString(u"A predefined field called 'Skype' already exists."));
        } else {
            EXPECT_EQ(answer, IDOK);
            // The name leads to the id of the existing predefined field instead of a new custom
            // one.
            EXPECT_EQ(dialog.GetFieldId(), fieldid::kSkype);
        }
    }
}
