#include "CBaseFieldContainer.h"

#include <memory>

CBaseFieldContainer::~CBaseFieldContainer() = default;

void CBaseFieldContainer::RemoveAll()
{
    for (CBaseField*& field : m_items) {
        delete field;
        field = nullptr;
    }
}

void CBaseFieldContainer::CopyFrom(const CBaseFieldContainer& other)
{
    if (&other == this)
        return;
    RemoveAll();
    SetSize(other.GetSize());
    for (int i = 0; i < other.GetSize(); ++i) {
        if (const CBaseField* field = other.GetAt(i))
            SetAt(i, field->Clone());
    }
}

CBaseFieldContainer* CBaseFieldContainer::Clone() const
{
    auto copy = std::make_unique<CBaseFieldContainer>();
    copy->CopyFrom(*this);
    return copy.release();
}
