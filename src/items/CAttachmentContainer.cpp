/*
 * Settles what becomes of attachment records when another list is folded in or an item is stored
 * as a new one. The methods only drop records and change states in memory; a later save acts on
 * what they leave.
 */
#include "items/CAttachmentContainer.h"

#include <algorithm>

CAttachmentInfo::~CAttachmentInfo() = default;

int CAttachmentContainer::GetActiveCount() const
{
    return int(std::count_if(begin(), end(),
                             [](const CAttachmentInfo& info) { return info.m_state != attachstate::kRemoved; }));
}

void CAttachmentContainer::MergeFrom(const CAttachmentContainer& other)
{
    // Erasing from the list while the loop below runs over it would break the loop.
    if (&other == this)
        return;
    // The occurrence's removals take the series' entries away; its own entries, stored or new, become the
    // item's (no longer the occurrence's alone).
    auto& own = Std();
    // Records match by id: with own ids 7 and 8, a hidden 7 and a flagged new record leave 8 and
    // the new one. Unflagged live records are passed over.
    for (const CAttachmentInfo& theirs : other) {
        if (theirs.m_state == attachstate::kRemoved || theirs.m_state == attachstate::kHiddenInOccurrence) {
            own.erase(std::remove_if(own.begin(), own.end(),
                                     [&theirs](const CAttachmentInfo& info) { return info.m_uid == theirs.m_uid; }),
                      own.end());
        } else if (theirs.m_occurrenceFlags & 1) {
            CAttachmentInfo taken = theirs;
            taken.m_occurrenceFlags = 0;
            Add(taken);
        }
    }
}

void CAttachmentContainer::DropRemoved()
{
    auto& own = Std();
    own.erase(std::remove_if(own.begin(), own.end(),
                             [](const CAttachmentInfo& info) { return info.m_state == attachstate::kRemoved; }),
              own.end());
}

void CAttachmentContainer::MarkForCopy()
{
    DropRemoved();
    for (CAttachmentInfo& info : Std()) {
        if (info.m_state == attachstate::kStored)
            info.m_state = attachstate::kCopy;
        else if (info.m_state == attachstate::kHiddenInOccurrence)
            info.m_state = attachstate::kCopyHidden;
    }
}

// Only kStored changes: kNew stays, and so does kHiddenInOccurrence, unlike in MarkForCopy.
void CAttachmentContainer::MarkForDuplicate()
{
    DropRemoved();
    for (CAttachmentInfo& info : Std()) {
        if (info.m_state == attachstate::kStored)
            info.m_state = attachstate::kDuplicate;
    }
}
