/*
 * Finds addresses by field identifier with a scan from the front, skipping null elements. The text
 * getters build on FindAddress, so they too answer from the first match.
 */
#include "items/CPostalAddressContainer.h"

#include <utility>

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
    // Returns the stored shown text, not the form joined by carriage returns that
    // CPostalAddress::GetFullText builds.
    return address ? address->m_fullText : CString();
}

CString CPostalAddressContainer::GetPartText(UINT fieldId, int part) const
{
    const CPostalAddress* address = FindAddress(fieldId);
    return address ? address->GetPart(part) : CString();
}

void CPostalAddressContainer::MoveToIndex(UINT fieldId, int valueId, int index)
{
    if (index < 0 || index >= GetSize())
        return;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CPostalAddress* address = m_items[i];
        // Both identifiers must match, since addresses may share a field identifier and differ
        // only in the value identifier.
        if (address && address->m_fieldId == fieldId && address->m_valueId == valueId) {
            // The two addresses trade places; the others keep their positions.
            if (i != size_t(index))
                std::swap(m_items[i], m_items[size_t(index)]);
            return;
        }
    }
}
