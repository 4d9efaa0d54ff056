#include "itemman/ItemSaveSnapshot.h"

#include "items/CBaseObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"

ItemSaveSnapshot::ItemSaveSnapshot(CBaseObj* item) : m_item(item)
{
    if (m_item == nullptr)
        return;
    m_wasNew = m_item->GetUid() == 0;
    m_attachments = m_item->GetAttachments();
    m_linkedItems = m_item->GetLinkedItems();
    if (m_item->GetKind() != itemkind::kEvent)
        return;
    const auto& event = static_cast<const CEventObj&>(*m_item);
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        const CEventInstance* exception = event.GetExceptionAt(i);
        m_exceptions.push_back({exception->GetInstanceDate(), exception->GetAttachments(), exception->GetLinkedItems()});
    }
}

void ItemSaveSnapshot::Restore() const
{
    if (m_item == nullptr)
        return;
    if (m_wasNew)
        m_item->SetUid(0);
    m_item->GetAttachments() = m_attachments;
    m_item->GetLinkedItems() = m_linkedItems;
    if (m_item->GetKind() != itemkind::kEvent)
        return;
    auto& event = static_cast<CEventObj&>(*m_item);
    for (const ExceptionLists& kept : m_exceptions) {
        // An exception the failed save dropped from the object stays dropped: the lists go back to
        // those that are still there.
        if (CEventInstance* exception = event.FindException(kept.instanceDate)) {
            exception->GetAttachments() = kept.attachments;
            exception->GetLinkedItems() = kept.linkedItems;
        }
    }
}
