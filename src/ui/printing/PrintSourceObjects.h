// PrintSourceObjects: the items of the table a job prints from, read again in the job's transaction so
// that the printout shows what is stored now: its selected items, or all of them; an item deleted or
// gone meanwhile is left out without a message, another failure is logged and leaves the item out.
#pragma once

#include "ui/printing/LibraryExport.h"

#include <memory>
#include <vector>

class CBaseObj;
class CBaseViewWnd;
class CPrintInfoVL;

QRVN_UIPRINTING_EXPORT std::vector<std::unique_ptr<CBaseObj>> ReadPrintSourceObjects(CBaseViewWnd& window, CPrintInfoVL& job,
                                                                                     bool selectedOnly);
