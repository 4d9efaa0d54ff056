/*
 * Picks the builder for an item by asking it in turn whether it is an event, a task, a note or a
 * contact. The first non-null answer decides, and that builder's result is returned unchanged.
 */
#include "items/views/ItemVisualItems.h"

#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/views/ContactVisualItems.h"
#include "items/views/EventTaskVisualItems.h"
#include "items/views/NoteVisualItems.h"

BOOL CreateVisualItem(const CBaseObj& item, CBaseVisualItem** visualItem, const CVisualItemRequest& request)
{
    if (const CEventObj* event = item.AsEvent())
        return CreateEventVisualItem(*event, visualItem, request);
    if (const CTaskObj* task = item.AsTask())
        return CreateTaskVisualItem(*task, visualItem, request);
    if (const CNoteObj* note = item.AsNote())
        return CreateNoteVisualItem(*note, visualItem, request);
    if (const CContactObj* contact = item.AsContact())
        return CreateContactVisualItem(*contact, visualItem, request);
    // No kind matched: the output is nulled so the caller cannot pick up a stale pointer.
    if (visualItem)
        *visualItem = nullptr;
    return FALSE;
}
