// NewObjFromRow: the new, empty item a table row stands for, so that an editor, the preview or a save
// can load the item the row shows.
#pragma once

#include "items/views/LibraryExport.h"

class CBaseObj;
class CBaseVisualItem;
class CNewObjContainer;

// Makes the container hold a new empty item of the row's kind with the row's uid, folder and
// modification time; a task row flagged completed gives a completed task on the row's Date Completed
// (a null date without that cell). The held item, or null (the container empty) for a row of a kind
// that is no item's or when memory runs out.
QRVN_ITEMVIEWS_EXPORT CBaseObj* NewObjFromRow(CNewObjContainer& container, const CBaseVisualItem& row);
