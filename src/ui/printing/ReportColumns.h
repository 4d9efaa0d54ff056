// ReportColumns: the default and the complete column sets of the report kinds a printed table (and the
// column chooser) offers, with the column the kind sorts by. Each field appears once in a set.
#pragma once

#include "platform/base/Containers.h"
#include "ui/printing/LibraryExport.h"

// Kinds 59 and 60 (contact lists), 63 (events), 67 (tasks), 75 (deleted items); other kinds leave the
// outputs unchanged and answer false. The sort is ascending on sortField.
QRVN_UIPRINTING_EXPORT bool GetDefaultReportColumns(int kind, bool all, UINT& sortField, CUIntArray& fieldIds);
