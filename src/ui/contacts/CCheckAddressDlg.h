// CCheckAddressDlg: "Check Address" (template 30869), opened by an address row's "Edit..." button and
// when a typed address cannot be split: street (several lines), city, state, ZIP code and country of
// one postal address. The country box lists 240 English country names and takes any typed text; an
// address without a country starts with the locale's country. The focus starts in the first empty
// part, on Cancel when all are filled. OK stores the trimmed parts (lines joined by CR) and the full
// text built from them; type and value id stay.
#pragma once

#include "controls/CComboBox.h"
#include "framework/CDialog.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/controls/CTextLine.h"

class CPostalAddress;

class QRVN_UICONTACTS_EXPORT CCheckAddressDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30869;
    static constexpr int kHeadingId = 1497, kStreetId = 1519, kCityId = 1520, kStateId = 1521, kZipId = 1522,
                         kCountryId = 1006, kShowAgainId = 1524, kClearAllId = 1032;
    static constexpr int kCountryCount = 240;
    // The country names the box lists.
    static const char16_t* const kCountries[kCountryCount];

    CCheckAddressDlg(CPostalAddress& address, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The country a new address starts with: the English name of the locale's country; empty (logged)
    // when the locale names none.
    static CString DefaultCountry();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CString PartText(int controlId);

    CPostalAddress& m_address;
    CTextLine m_heading;
    CComboBox m_country;
};
