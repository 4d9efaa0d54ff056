// EventTaskVisualItems: the rows and drawn calendar items of events, occurrences and tasks, built for
// one item occurrence: a list row (a cell per column of the table) when the table is a list, else a
// calendar item with its times, texts and flags. CreateVisualItem (ItemVisualItems.h) builds events,
// occurrence objects and tasks with these.
//
// For an event the request names the occurrence (its instance date and stored exception); the
// occurrence's start, duration and all-day state come from the exception when there is one, from the
// item itself for an occurrence object or when no instance date is given, and otherwise from the
// instance date (converted from the series' zone for timed events) with the series' duration.
//
// The result is 1 and the new item (the caller owns it), or 0 and null when memory runs out or the
// occurrence's time cannot be converted from its zone.
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CBaseVisualItem;
class CEventObj;
class CTaskObj;
class CVisualItemRequest;

QRVN_ITEMVIEWS_EXPORT BOOL CreateEventVisualItem(const CEventObj& event, CBaseVisualItem** item, const CVisualItemRequest& request);
QRVN_ITEMVIEWS_EXPORT BOOL CreateTaskVisualItem(const CTaskObj& task, CBaseVisualItem** item, const CVisualItemRequest& request);
