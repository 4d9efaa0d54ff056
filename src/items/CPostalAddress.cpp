/*
 * Holds an address as five parts plus a separate shown text, and converts between the parts and a
 * form joined by carriage returns. SetPart leaves m_fullText as it was; SetFromFullText rebuilds
 * it.
 */
#include "items/CPostalAddress.h"

#include "items/CAddressParser.h"

#include <new>

CPostalAddress::~CPostalAddress() = default;

CPostalAddress* CPostalAddress::Clone() const { return new (std::nothrow) CPostalAddress(*this); }

bool CPostalAddress::IsEmpty() const
{
    return m_street.IsEmpty() && m_city.IsEmpty() && m_state.IsEmpty() && m_postalCode.IsEmpty() && m_country.IsEmpty();
}

CString CPostalAddress::GetPart(int part) const
{
    switch (part) {
    case addresspart::kCountry:
        return m_country;
    case addresspart::kPostalCode:
        return m_postalCode;
    case addresspart::kState:
        return m_state;
    case addresspart::kCity:
        return m_city;
    case addresspart::kStreet:
        return m_street;
    default:
        return CString();
    }
}

void CPostalAddress::SetPart(int part, const CString& text)
{
    switch (part) {
    case addresspart::kCountry:
        m_country = text;
        break;
    case addresspart::kPostalCode:
        m_postalCode = text;
        break;
    case addresspart::kState:
        m_state = text;
        break;
    case addresspart::kCity:
        m_city = text;
        break;
    case addresspart::kStreet:
        m_street = text;
        break;
    default:
        break;
    }
}

CString CPostalAddress::GetFullText() const
{
    // The order must match SetFromFullText, and only the street may contain carriage returns
    // itself.
    const CString separator(u"\r");
    return m_street + separator + m_city + separator + m_state + separator + m_postalCode + separator + m_country;
}

CString CPostalAddress::GetShownText() const
{
    // An existing shown text wins over the parts. With no parts either, the empty text is returned
    // without calling the formatter.
    if (!m_fullText.IsEmpty() || IsEmpty())
        return m_fullText;
    return CAddressParser::FormatAddress(m_street, m_city, m_state, m_postalCode, m_country);
}

void CPostalAddress::SetFromFullText(const CString& text)
{
    int breaks[4];
    int found = 0;
    // Scans from the end so that extra carriage returns fall to the street: "1 Main St\rSuite
    // 2\rBoston\rMA\r02101\rUSA" has five, the last four are taken, and the street becomes "1 Main
    // St\rSuite 2".
    for (int pos = text.GetLength() - 1; pos >= 0 && found < 4; --pos)
        if (text[pos] == u'\r')
            breaks[found++] = pos;
    // Nothing has been assigned yet, so a text with too few pieces leaves the address untouched.
    if (found < 4)
        return;
    // breaks[0] is the last carriage return, breaks[3] the one that ends the street.
    m_country = text.Mid(breaks[0] + 1);
    // The length leaves out both carriage returns; two adjacent ones give 0 and so an empty part.
    m_postalCode = text.Mid(breaks[1] + 1, breaks[0] - breaks[1] - 1);
    m_state = text.Mid(breaks[2] + 1, breaks[1] - breaks[2] - 1);
    m_city = text.Mid(breaks[3] + 1, breaks[2] - breaks[3] - 1);
    m_street = text.Left(breaks[3]);
    m_fullText = CAddressParser::FormatAddress(m_street, m_city, m_state, m_postalCode, m_country);
}
