// NoteVisualItems: the rows and calendar entries of notes. A list table gets a row with one cell per
// column it shows (the title always among them); a calendar gets an all-day entry on the note date
// with the title, category names and the notes as the table shows them.
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CBaseVisualItem;
class CNoteObj;
class CVisualItemRequest;

// The row or entry of the note; the caller owns it. 0 and a null item when memory runs out.
QRVN_ITEMVIEWS_EXPORT BOOL CreateNoteVisualItem(const CNoteObj& note, CBaseVisualItem** item, const CVisualItemRequest& request);
