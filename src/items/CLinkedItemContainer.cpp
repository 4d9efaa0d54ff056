/*
 * Edits pending link operations in memory: merging folds an occurrence's changes into this list,
 * and marking rewrites the states so that the next save stores the links for a new item.
 */
#include "items/CLinkedItemContainer.h"

#include <algorithm>
#include <cstddef>

CLinkedItemInfo::~CLinkedItemInfo() = default;

int CLinkedItemContainer::GetActiveCount() const
{
    return int(std::count_if(begin(), end(),
                             [](const CLinkedItemInfo& info) { return info.m_state != linkstate::kRemoved; }));
}

void CLinkedItemContainer::MergeFrom(const CLinkedItemContainer& other)
{
    // Merging a list into itself would erase and append in the very vector being iterated,
    // invalidating the loop's iterators.
    if (&other == this)
        return;
    // As the attachments' merge: removals take the series' links away, the occurrence's own links stay.
    auto& own = Std();
    // Records apply in list order, so a removal also erases a link to the same item that this loop
    // added earlier.
    for (const CLinkedItemInfo& theirs : other) {
        if (theirs.m_state == linkstate::kRemoved || theirs.m_state == linkstate::kHiddenInOccurrence) {
            own.erase(std::remove_if(own.begin(), own.end(),
                                     [&theirs](const CLinkedItemInfo& info) {
                                         return info.m_linkedUid == theirs.m_linkedUid;
                                     }),
                      own.end());
        } else if (theirs.m_flags == 1) {
            CLinkedItemInfo taken = theirs;
            taken.m_flags = 0;
            Add(taken);
        }
    }
}

void CLinkedItemContainer::MarkForCopy(int onlyOccurrenceLinks)
{
    auto& own = Std();
    // Walked backwards, since an erase shifts only the records behind the index, which are already
    // done.
    for (std::size_t index = own.size(); index-- > 0;) {
        CLinkedItemInfo& info = own[index];
        if (info.m_state == linkstate::kRemoved) {
            own.erase(own.begin() + std::ptrdiff_t(index));
        } else if (info.m_state == linkstate::kHiddenInOccurrence) {
            info.m_state = linkstate::kRemoved;
            info.m_flags = 0;
        } else if (info.m_state == linkstate::kStored && (onlyOccurrenceLinks == 0 || info.m_flags == 1)) {
            info.m_state = linkstate::kNew;
        }
    }
}
