// The heading band of a calendar page: a framed band across the body with the page's period title in
// the job's heading font. The height it takes, gap included (0 when the body has no room for it).
#pragma once

#include "draw/Gdi.h"
#include "platform/base/CStringT.h"
#include "ui/printing/LibraryExport.h"

class CPrintInfoVL;

QRVN_UIPRINTING_EXPORT int DrawCalendarPrintHeading(HDC dc, const RECT& body, CPrintInfoVL& info, const CString& title);
