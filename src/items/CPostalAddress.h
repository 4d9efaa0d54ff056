// CPostalAddress: one postal address of a contact: the field identifier that names it (the work,
// home or other address, or a user-defined address field), its five parts and its full text as
// shown (the parts joined by CAddressParser::FormatAddress, or the text as imported).
#pragma once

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

class CPostalAddress {
public:
    CPostalAddress() = default;
    explicit CPostalAddress(UINT fieldId) : m_fieldId(fieldId) {}
    CPostalAddress(const CPostalAddress&) = default;
    CPostalAddress& operator=(const CPostalAddress&) = default;
    virtual ~CPostalAddress();

    // A copy; null when it cannot be allocated.
    virtual CPostalAddress* Clone() const;

    // The part by its addresspart number; an empty text for any other number.
    CString GetPart(int part) const;
    // Nothing for a number outside addresspart.
    void SetPart(int part, const CString& text);

    UINT m_fieldId = 0;
    CString m_street;
    CString m_city;
    CString m_state;
    CString m_postalCode;
    CString m_country;
    CString m_fullText;
};
