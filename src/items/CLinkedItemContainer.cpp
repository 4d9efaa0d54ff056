#include "items/CLinkedItemContainer.h"

#include <algorithm>

CLinkedItemInfo::~CLinkedItemInfo() = default;

int CLinkedItemContainer::GetActiveCount() const
{
    return int(std::count_if(begin(), end(),
                             [](const CLinkedItemInfo& info) { return info.m_state != linkstate::kRemoved; }));
}

void CLinkedItemContainer::MergeFrom(const CLinkedItemContainer& other)
{
    if (&other == this)
        return;
    auto& own = Std();
    for (const CLinkedItemInfo& theirs : other) {
        if (theirs.m_state != linkstate::kRemoved && theirs.m_state != linkstate::kHiddenInOccurrence)
            continue;
        own.erase(std::remove_if(own.begin(), own.end(),
                                 [&theirs](const CLinkedItemInfo& info) {
                                     return info.m_linkedUid == theirs.m_linkedUid;
                                 }),
                  own.end());
    }
    for (const CLinkedItemInfo& theirs : other) {
        if (theirs.m_state == linkstate::kNew)
            Add(theirs);
    }
}
