#include "items/CPostalAddressContainer.h"

CPostalAddressContainer::~CPostalAddressContainer() = default;

void CPostalAddressContainer::CopyFrom(const CPostalAddressContainer& other) { CopyClonesFrom(other); }

CPostalAddress* CPostalAddressContainer::FindAddress(UINT fieldId) const
{
    for (CPostalAddress* address : *this) {
        if (address && address->m_fieldId == fieldId)
            return address;
    }
    return nullptr;
}

CString CPostalAddressContainer::GetFullText(UINT fieldId) const
{
    const CPostalAddress* address = FindAddress(fieldId);
    return address ? address->m_fullText : CString();
}

CString CPostalAddressContainer::GetPartText(UINT fieldId, int part) const
{
    const CPostalAddress* address = FindAddress(fieldId);
    return address ? address->GetPart(part) : CString();
}
