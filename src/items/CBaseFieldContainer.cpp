/*
 * Empties and duplicates an item's array of owned fields, with Clone filling a new array through
 * CopyFrom.
 */
#include "items/CBaseFieldContainer.h"

#include <memory>

CBaseFieldContainer::~CBaseFieldContainer() = default;

void CBaseFieldContainer::RemoveAll()
{
    for (CBaseField*& field : m_items) {
        delete field;
        field = nullptr;
    }
}

void CBaseFieldContainer::CopyFrom(const CBaseFieldContainer& other) { CopyClonesFrom(other); }

CBaseFieldContainer* CBaseFieldContainer::Clone() const
{
    // Held by unique_ptr so that an exception in CopyFrom frees the partial copy.
    auto copy = std::make_unique<CBaseFieldContainer>();
    copy->CopyFrom(*this);
    return copy.release();
}
