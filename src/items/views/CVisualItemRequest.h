// CVisualItemRequest: what a table hands to CreateVisualItem (ItemVisualItems.h) when it wants the
// row or drawn item of one item (occurrence): the table, how it shows notes, its flag for task
// calendar items, and the program's lookups that rows need (categories for names and colours, the
// folder tree for folder names, the custom-field definitions for contact columns). A lookup left
// null simply adds nothing (no category colour, no folder cell, no custom-field cell).
//
// For one occurrence of a recurring event the request also names the occurrence: its instance date
// (null status when the whole item is meant) and its stored exception, when one exists.
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"
#include "platform/base/CStringT.h"
#include "items/ItemDates.h"
#include "platform/base/PlatformTypes.h"

class CCategoryMan;
class CCustomColumnMan;
class CDbTreeFolderElem;
class CEventInstance;
class IVisualItemTable;

// How a table shows an item's notes.
namespace notesmode {
constexpr int kNone = 0;
constexpr int kPlain = 1;       // list rows: the whole plain text; calendar items: the first part
constexpr int kShortened = 2;   // the plain text up to 4096 characters (list rows of notes: 1023)
constexpr int kRtf = 4;         // the rich text
} // namespace notesmode

// Display resolution that card pictures are measured in.
constexpr int kCardBaseDpi = 96;

class QRVN_ITEMVIEWS_EXPORT CVisualItemRequest {
public:
    const IVisualItemTable* table = nullptr;
    int notesMode = notesmode::kNone;
    // Task calendar items: with the flag set, a task begins on its start date only while the "show
    // tasks from their start date" option is on.
    BOOL taskFlag = FALSE;

    const CCategoryMan* categories = nullptr;
    const CDbTreeFolderElem* folders = nullptr;
    const CCustomColumnMan* customColumns = nullptr;
    // The screen's resolution; card thumbnails are sized for 96 and scaled to it.
    int screenDpi = kCardBaseDpi;

    // The occurrence of a recurring event to build (null status: the item itself).
    COleDateTime instanceDate = itemdates::Null();
    const CEventInstance* exception = nullptr;

    // Whether the table wants a list row (a table-less request builds calendar items).
    bool WantsListRow() const;
    // The field identifiers a list row fills: the shown columns followed by the grouping and
    // sorting columns, each once, in that order.
    CUIntArray GetRowFieldIds() const;
    bool WantsLargeCards() const;
    bool WantsSmallCards() const;

    // The name of the folder with the uid in the folder tree; false (name emptied) when the request
    // has no tree or the tree no such folder.
    bool FindFolderName(int folderUid, CString& name) const;
};
