// PrintTableSection: where the table style keeps the settings of one kind of list: the style's section,
// a backslash and the list kind's name ("Printing\Table\Events", "Printing\Table\Contacts\List"), so
// that the task list's choices stay apart from the event list's.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/printing/LibraryExport.h"

// The list kind whose columns a print from the source (the printed view's kind) shows: 63 events, 52
// notes, 59-62 contact lists, 67 tasks, 75 deleted items, 107 any other.
QRVN_UIPRINTING_EXPORT int PrintTableKindOfSource(int sourceKind);
// The name of a list kind ("Events", "Contacts\BCard" ...; "Unknown" for any other).
QRVN_UIPRINTING_EXPORT CString PrintTableKindName(int tableKind);
// The style's section and the list kind's name.
QRVN_UIPRINTING_EXPORT CString GetPrintTableSection(int style, int tableKind);
