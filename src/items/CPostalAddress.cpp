#include "items/CPostalAddress.h"

#include <new>

CPostalAddress::~CPostalAddress() = default;

CPostalAddress* CPostalAddress::Clone() const { return new (std::nothrow) CPostalAddress(*this); }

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
