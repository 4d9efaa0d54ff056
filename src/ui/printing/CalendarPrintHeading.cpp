// The heading band of a calendar page.
#include "ui/printing/CalendarPrintHeading.h"

#include "ui/printing/CPrintInfoVL.h"
#include "ui/printing/PrintDrawing.h"

#include <algorithm>

namespace {

constexpr int kFrameWidth = 4;
constexpr int kGapBelow = 12;

} // namespace

int DrawCalendarPrintHeading(HDC dc, const RECT& body, CPrintInfoVL& info, const CString& title)
{
    const int saved = SaveDC(dc);
    if (HFONT font = info.GetHeadingFont())
        SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int line = int(metrics.tmHeight + metrics.tmExternalLeading);
    const int padding = std::max(3, line / 4);
    const int height = line + 2 * padding;
    if (body.top - body.bottom < height) {
        RestoreDC(dc, saved);
        return 0;
    }
    const RECT band{body.left, body.top, body.right, body.top - height};
    // A band without a title (the second page of a split month) keeps its room, so that both pages'
    // grids line up, but shows no empty frame.
    if (title.IsEmpty()) {
        RestoreDC(dc, saved);
        return height + kGapBelow;
    }
    DrawFrameRect(dc, band, kFrameWidth, RGB(0, 0, 0), kNoFill);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const int inset = std::max(3, int(metrics.tmAveCharWidth) / 2);
    const RECT text{band.left + inset, band.top - padding, band.right - inset, band.bottom + padding};
    DrawTextLine(dc, title, text, printtext::kEllipsis);
    RestoreDC(dc, saved);
    return height + kGapBelow;
}
