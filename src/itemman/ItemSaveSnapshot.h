// ItemSaveSnapshot: what a save may change in an item object before it fails, kept so that a failed
// save gives the object back as it was. The database manager writes the new identifier into an item it
// inserts and moves attachment and linked-item entries to their stored states as it writes them; when
// the transaction then rolls back, none of that exists in the database, and a retry (or a later save)
// from such an object would update a row that is not there or skip entries never stored.
#pragma once

#include "items/CAttachmentContainer.h"
#include "items/CLinkedItemContainer.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/dates/COleDateTime.h"

#include <vector>

class CBaseObj;

class ItemSaveSnapshot {
public:
    // Keeps the item's new-ness, its attachment and linked-item lists and, for an event, those of each
    // stored exception. A null item keeps nothing.
    explicit ItemSaveSnapshot(CBaseObj* item);
    // Puts back what was kept: identifier 0 for an item that was new, and every kept list.
    void Restore() const;

private:
    struct ExceptionLists {
        COleDateTime instanceDate;
        CAttachmentContainer attachments;
        CLinkedItemContainer linkedItems;
    };
    CBaseObj* m_item;
    bool m_wasNew = false;
    CAttachmentContainer m_attachments;
    CLinkedItemContainer m_linkedItems;
    std::vector<ExceptionLists> m_exceptions;
};
