// PrintWindowFactory: the print windows by style. Each print window class registers a maker for its
// style (the printing library registers its styles when the program starts, RegisterPrintWindows);
// the job (CPrintInfoVL::CreatePrintWindow) asks for the window of its style. A maker receives the
// job's source table (or none) and returns a new, not yet created window, or null when it cannot print
// from that source.
#pragma once

#include "ui/views/LibraryExport.h"

class CBaseTable;
class CBaseViewWnd;

using PrintWindowMaker = CBaseViewWnd* (*)(int style, CBaseTable* sourceTable);

// Replaces the maker of the style (1..9); a null maker removes it.
QRVN_UIVIEWS_EXPORT void RegisterPrintWindowMaker(int style, PrintWindowMaker maker);
// The style's window, or null when no maker is registered or the maker declines.
QRVN_UIVIEWS_EXPORT CBaseViewWnd* MakePrintWindow(int style, CBaseTable* sourceTable);
QRVN_UIVIEWS_EXPORT bool HasPrintWindowMaker(int style);
