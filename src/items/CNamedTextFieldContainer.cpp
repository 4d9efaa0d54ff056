/*
 * Finds and reorders the texts by scanning the list from the front, so when several entries share
 * an identifier the first one answers. Null elements can occur and are skipped, but they still
 * count as positions.
 */
#include "items/CNamedTextFieldContainer.h"

#include <memory>

#include <utility>

CNamedTextFieldContainer::~CNamedTextFieldContainer() = default;

void CNamedTextFieldContainer::RemoveAll() { DeleteAll(); }

void CNamedTextFieldContainer::CopyFrom(const CNamedTextFieldContainer& other) { CopyClonesFrom(other); }

CNamedTextFieldContainer* CNamedTextFieldContainer::Clone() const
{
    // The unique_ptr frees the new list if cloning an element throws; release then hands it to the
    // caller.
    auto copy = std::make_unique<CNamedTextFieldContainer>();
    copy->CopyFrom(*this);
    return copy.release();
}

CNamedTextField* CNamedTextFieldContainer::FindEntry(UINT fieldId) const
{
    for (CNamedTextField* text : m_items) {
        if (text && text->GetFieldId() == fieldId)
            return text;
    }
    return nullptr;
}

CString CNamedTextFieldContainer::GetText(UINT fieldId) const
{
    const CNamedTextField* text = FindEntry(fieldId);
    return text ? text->GetText() : CString();
}

void CNamedTextFieldContainer::MoveToIndex(UINT fieldId, int secondValue, int index)
{
    if (index < 0 || index >= GetSize())
        return;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CNamedTextField* text = m_items[i];
        if (text && text->GetFieldId() == fieldId && text->GetSecondValue() == secondValue) {
            // This is a swap, not a shift: bringing C to index 0 in A, B, C gives C, B, A.
            if (i != size_t(index))
                std::swap(m_items[i], m_items[size_t(index)]);
            return;
        }
    }
}
