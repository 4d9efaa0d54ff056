// ItemVisualItems: the table row or drawn calendar item of any item, by its kind: events and their
// occurrences and tasks (EventTaskVisualItems.h), notes (NoteVisualItems.h), contacts
// (ContactVisualItems.h). The tables ask this for every item they show.
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;
class CBaseVisualItem;
class CVisualItemRequest;

// The row or drawn item of the item (for an event, of the occurrence the request names); the caller
// owns it. 0 and a null item for a kind no table shows, when memory runs out, or when the
// occurrence's time cannot be converted from its zone.
QRVN_ITEMVIEWS_EXPORT BOOL CreateVisualItem(const CBaseObj& item, CBaseVisualItem** visualItem, const CVisualItemRequest& request);
