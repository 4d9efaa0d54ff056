// CPostalAddress: one postal address of a contact: the field identifier that names it (the work,
// home or other address, or a user-defined address field), its five parts and its full text as
// shown (the parts joined by CAddressParser::FormatAddress, or the text as imported).
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The parts of an address, numbered as the contact detail identifiers count them within an
// address block (FieldIds.h: the work address country is 0xF0000000, its street 0xF0000004).
namespace addresspart {
constexpr int kCountry = 0;
constexpr int kPostalCode = 1;
constexpr int kState = 2;
constexpr int kCity = 3;
constexpr int kStreet = 4;
constexpr int kCount = 5;
} // namespace addresspart

class QRVN_ITEMS_EXPORT CPostalAddress {
public:
    CPostalAddress() = default;
    explicit CPostalAddress(UINT fieldId) : m_fieldId(fieldId) {}
    CPostalAddress(const CPostalAddress&) = default;
    CPostalAddress& operator=(const CPostalAddress&) = default;
    virtual ~CPostalAddress();

    // True when street, city, state, postal code and country are all empty (the full text does not count).
    virtual bool IsEmpty() const;
    // A copy; null when it cannot be allocated.
    virtual CPostalAddress* Clone() const;

    // The part by its addresspart number; an empty text for any other number.
    CString GetPart(int part) const;
    // Nothing for a number outside addresspart.
    void SetPart(int part, const CString& text);
    // Street, city, state, postal code and country joined by carriage returns (13): the form an
    // additional address value is stored in.
    CString GetFullText() const;
    // The reverse of GetFullText: with at least four carriage returns, country, postal code, state and
    // city are the last four pieces and the street the rest (carriage returns kept), and the full text
    // is rebuilt from the parts (CAddressParser::FormatAddress). Nothing otherwise.
    void SetFromFullText(const CString& text);
    // The address as a person reads it: the full text as shown, or, without one, the parts laid out
    // for the address's country (CAddressParser::FormatAddress). Never the stored form, whose empty
    // parts would be empty lines.
    CString GetShownText() const;

    UINT m_fieldId = 0;
    int m_valueId = 0; // VID of an additional value; 0 for the address in the contact row or none stored
    CString m_street;
    CString m_city;
    CString m_state;
    CString m_postalCode;
    CString m_country;
    CString m_fullText;
};
