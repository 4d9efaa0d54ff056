/*
 * Lets the user edit a postal address in five separate parts and writes them back on OK.
 * OnInitDialog fills the controls from the caller's address and puts the focus on the first gap;
 * OnOK reads them back and rebuilds the full text from the same parts. Clear All touches the
 * controls alone, so the address changes only in OnOK. The list kPartIds drives the focus search,
 * the clearing and the reading back, and its order matters to the first and the last.
 */
#include "ui/contacts/CCheckAddressDlg.h"

#include "framework/DialogManager.h"
#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ControlStyles.h"
#include "controls/EditControl.h"
#include "controls/StaticControl.h"
#include "core/log/CLogMan.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CAddressParser.h"
#include "items/CPostalAddress.h"
#include "platform/base/LocaleInfo.h"
#include "platform/window/MessageCore.h"

// The English names of countries and regions, as the box lists them (it sorts them itself).
const char16_t* const CCheckAddressDlg::kCountries[kCountryCount] = {
    u"Afghanistan", u"Albania", u"Algeria", u"American Samoa", u"Andorra", u"Angola", u"Anguilla", u"Antarctica",
    u"Antigua and Barbuda", u"Argentina", u"Armenia", u"Aruba", u"Australia", u"Austria", u"Azerbaijan", u"Bahamas",
    u"Bahrain", u"Bangladesh", u"Barbados", u"Belarus", u"Belgium", u"Belize", u"Benin", u"Bermuda", u"Bhutan",
    u"Bolivia", u"Bosnia and Herzegovina", u"Botswana", u"Bouvet Island", u"Brazil",
    u"British Indian Ocean Territory", u"Brunei Darussalam", u"Bulgaria", u"Burkina Faso", u"Burundi", u"Cambodia",
    u"Cameroon", u"Canada", u"Cape Verde", u"Cayman Islands", u"Central African Republic", u"Chad", u"Chile",
    u"China", u"Christmas Island", u"Cocos (Keeling) Islands", u"Colombia", u"Comoros", u"Congo", u"Congo (DRC)",
    u"Cook Islands", u"Costa Rica", u"Cote D'Ivoire", u"Croatia", u"Cuba", u"Cyprus", u"Czech Republic", u"Denmark",
    u"Djibouti", u"Dominica", u"Dominican Republic", u"Ecuador", u"Egypt", u"El Salvador", u"Equatorial Guinea",
    u"Eritrea", u"Estonia", u"Ethiopia", u"Faroe Islands", u"Fiji", u"Finland", u"France", u"French Guiana",
    u"French Polynesia", u"French Southern Territories", u"Gabon", u"Gambia", u"Georgia", u"Germany", u"Ghana",
    u"Gibraltar", u"Greece", u"Greenland", u"Grenada", u"Guadeloupe", u"Guam", u"Guatemala", u"Guernsey", u"Guinea",
    u"Guinea-Bissau", u"Guyana", u"Haiti", u"Heard Island and Mcdonald Islands", u"Honduras", u"Hong Kong",
    u"Hungary", u"Iceland", u"India", u"Indonesia", u"Iran", u"Iraq", u"Ireland", u"Isle of Man", u"Israel",
    u"Italy", u"Jamaica", u"Japan", u"Jersey", u"Jordan", u"Kazakhstan", u"Kenya", u"Kiribati", u"Korea (North)",
    u"Korea (Republic of)", u"Kuwait", u"Kyrgyzstan", u"Laos", u"Latvia", u"Lebanon", u"Lesotho", u"Liberia",
    u"Libya", u"Liechtenstein", u"Lithuania", u"Luxembourg", u"Macao", u"Macedonia", u"Madagascar", u"Malawi",
    u"Malaysia", u"Maldives", u"Mali", u"Malta", u"Marshall Islands", u"Martinique", u"Mauritania", u"Mauritius",
    u"Mayotte", u"Mexico", u"Micronesia (Federated States of)", u"Moldova", u"Monaco", u"Mongolia", u"Montenegro",
    u"Montserrat", u"Morocco", u"Mozambique", u"Myanmar", u"Namibia", u"Nauru", u"Nepal", u"Netherlands",
    u"New Caledonia", u"New Zealand", u"Nicaragua", u"Niger", u"Nigeria", u"Niue", u"Norfolk Island",
    u"Northern Mariana Islands", u"Norway", u"Oman", u"Pakistan", u"Palau", u"Panama", u"Papua New Guinea",
    u"Paraguay", u"Peru", u"Philippines", u"Pitcairn", u"Poland", u"Portugal", u"Puerto Rico", u"Qatar", u"Reunion",
    u"Romania", u"Russian Federation", u"Rwanda", u"Saint Helena", u"Saint Kitts and Nevis", u"Saint Lucia",
    u"Saint Pierre and Miquelon", u"Saint Vincent and the Grenadines", u"Samoa", u"San Marino",
    u"Sao Tome and Principe", u"Saudi Arabia", u"Senegal", u"Serbia", u"Seychelles", u"Sierra Leone", u"Singapore",
    u"Slovakia", u"Slovenia", u"Solomon Islands", u"Somalia", u"South Africa",
    u"South Georgia and the South Sandwich Islands", u"Spain", u"Sri Lanka", u"Sudan", u"Suriname",
    u"Svalbard and Jan Mayen", u"Swaziland", u"Sweden", u"Switzerland", u"Syria", u"Taiwan", u"Tajikistan",
    u"Tanzania", u"Thailand", u"Timor-Leste", u"Togo", u"Tokelau", u"Tonga", u"Trinidad and Tobago", u"Tunisia",
    u"Turkey", u"Turkmenistan", u"Turks and Caicos Islands", u"Tuvalu", u"Uganda", u"Ukraine",
    u"United Arab Emirates", u"United Kingdom", u"United States of America", u"Uruguay", u"Uzbekistan", u"Vanuatu",
    u"Vatican City", u"Venezuela", u"Vietnam", u"Virgin Islands (British)", u"Virgin Islands (U.S.)",
    u"Wallis and Futuna", u"Western Sahara", u"Yemen", u"Zaire", u"Zambia", u"Zimbabwe",
};

namespace {

// The limit goes to the four edit boxes, not to the country box. EM_LIMITTEXT restricts what the
// user types, so a longer stored part set by the program is still shown whole.
constexpr int kPartLimit = 127;
// The parts in the order the focus looks for the first empty one.
constexpr int kPartIds[] = {CCheckAddressDlg::kStreetId, CCheckAddressDlg::kCityId, CCheckAddressDlg::kStateId,
                            CCheckAddressDlg::kZipId, CCheckAddressDlg::kCountryId};

} // namespace

// The address is held by reference and written in OnOK, so it must outlive the dialog.
CCheckAddressDlg::CCheckAddressDlg(CPostalAddress& address, CWnd* parent)
    : CDialog(kTemplateId, parent), m_address(address)
{
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterComboBoxClass();
}

CString CCheckAddressDlg::DefaultCountry()
{
    // The buffer size is passed in characters, not bytes, and includes the terminating null. The
    // call returns 0 on failure, which is logged and gives an empty name, so the country box then
    // starts blank.
    char16_t name[128] = {};
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLISHCOUNTRYNAME, reinterpret_cast<LPWSTR>(name), 128) == 0) {
        QLOG_LINE(CString(u"CheckAddressDlg: the locale names no country"), int(GetLastError()));
        return CString();
    }
    return CString(name);
}

BOOL CCheckAddressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_heading.SubclassDlgItem(kHeadingId, this);
    // The country box must be attached before the names are added, and filled before the address's
    // country is looked up in it.
    m_country.SubclassDlgItem(kCountryId, this);
    for (const char16_t* name : kCountries)
        m_country.AddString(name);
    for (int id : {kStreetId, kCityId, kStateId, kZipId})
        ::SendDlgItemMessageW(m_hWnd, id, EM_LIMITTEXT, kPartLimit, 0);
    CString street = m_address.m_street;
    // Two steps give each line break the CR LF form that a multi-line edit box needs. "a\r\nb\rc"
    // first becomes "a\rb\rc", then "a\r\nb\r\nc". Without the first step an existing CR LF would
    // turn into CR CR LF.
    street.Replace(u"\r\n", u"\r");
    street.Replace(u"\r", u"\r\n");
    ::SetDlgItemTextW(m_hWnd, kStreetId, street.GetString());
    ::SetDlgItemTextW(m_hWnd, kCityId, m_address.m_city.GetString());
    ::SetDlgItemTextW(m_hWnd, kStateId, m_address.m_state.GetString());
    ::SetDlgItemTextW(m_hWnd, kZipId, m_address.m_postalCode.GetString());
    CString country = m_address.m_country;
    // An address without a country is offered the system locale's one. It reaches the address only
    // if the user confirms with OK.
    if (country.IsEmpty())
        country = DefaultCountry();
    if (!country.IsEmpty()) {
        // The search starts at the top and matches the beginning of an entry regardless of case,
        // so "germ" selects Germany. A name that no entry begins with is put in as plain text,
        // which keeps it from being lost on OK.
        const int found = m_country.FindString(-1, country.GetString());
        if (found >= 0)
            m_country.SetCurSel(found);
        else
            m_country.SetWindowText(country);
    }
    for (int id : kPartIds)
        if (PartText(id).IsEmpty()) {
            // The focus is set by hand here, and FALSE tells the dialog manager not to move it to
            // its default control. With street and city filled but no state, the focus lands on
            // the state box.
            GotoDlgCtrl(GetDlgItem(id));
            return FALSE;
        }
    // With no part empty, the focus goes to Cancel.
    GotoDlgCtrl(GetDlgItem(IDCANCEL));
    return FALSE;
}

CString CCheckAddressDlg::PartText(int controlId)
{
    CWnd* box = GetDlgItem(controlId);
    // A control that does not exist reads as empty text, the same as a blank one.
    return box ? box->GetWindowText() : CString();
}

BOOL CCheckAddressDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kClearAllId && HIWORD(wParam) == BN_CLICKED) {
        for (int id : kPartIds)
            ::SetDlgItemTextW(m_hWnd, id, u"");
        // Dropping the selection and clearing the text are separate steps, since the box may hold
        // a list entry or a name set as text.
        m_country.SetCurSel(-1);
        m_country.SetWindowText(CString());
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CCheckAddressDlg::OnOK()
{
    // The indexes follow kPartIds: 0 street, 1 city, 2 state, 3 postal code, 4 country. Reordering
    // that list would put the parts into the wrong fields below.
    CString parts[5];
    for (int i = 0; i < 5; ++i) {
        parts[i] = PartText(kPartIds[i]);
        // Trim without an argument strips all white space at the ends, so blank lines before or
        // after the street go too. Empty parts are accepted.
        parts[i].Trim();
    }
    // The address keeps bare CR line breaks, so this undoes the CR LF form used for the edit box.
    // It must come before both the street and the full text are stored, so that the two agree.
    parts[0].Replace(u"\r\n", u"\r");
    m_address.m_street = parts[0];
    m_address.m_city = parts[1];
    m_address.m_state = parts[2];
    m_address.m_postalCode = parts[3];
    m_address.m_country = parts[4];
    // The full text is formatted anew from the trimmed parts, replacing whatever text the address
    // had before.
    m_address.m_fullText = CAddressParser::FormatAddress(parts[0], parts[1], parts[2], parts[3], parts[4]);
    EndDialog(IDOK);
}
