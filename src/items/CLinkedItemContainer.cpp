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

void CLinkedItemContainer::MarkForCopy(BOOL onlyOccurrenceLinks)
{
    for (int i = GetSize() - 1; i >= 0; --i) {
        CLinkedItemInfo& info = GetAt(i);
        if (info.m_state == linkstate::kRemoved) {
            RemoveAt(i);
        } else if (info.m_state == linkstate::kHiddenInOccurrence) {
            info.m_state = linkstate::kRemoved;
            info.m_flags = 0;
        } else if (info.m_state == linkstate::kStored && (!onlyOccurrenceLinks || info.m_flags == 1)) {
            info.m_state = linkstate::kNew;
        }
    }
}
