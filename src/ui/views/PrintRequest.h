// PrintRequest: the program's last print request (style 1..9, flags, first and last day), which the
// print commands, the print dialog and the preview set and the print job reads. It lives until the
// program ends and is not saved.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/views/LibraryExport.h"

namespace printflags {
constexpr int kSelectedOnly = 1;
constexpr int kBlankCalendar = 8;
} // namespace printflags

struct QRVN_UIVIEWS_EXPORT PrintRequest {
    int Style = 0;
    int Flags = 0;
    COleDateTime First;
    COleDateTime Last;
};

// The one request of the process (the user-interface thread's).
QRVN_UIVIEWS_EXPORT PrintRequest& GetPrintRequest();
// The print style a view kind prints in by default: 1 daily; 2 and 3 the weekly agenda when "PS" of
// its section is 3, else the weekly calendar; 4 monthly; 5 card; 6, 8, 9, 12 memo; 15 details; 7, 10,
// 11, 13, 14 table; 0 for other kinds.
QRVN_UIVIEWS_EXPORT int PrintStyleOfViewKind(int viewKind);
