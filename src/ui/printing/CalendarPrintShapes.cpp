// Lines, text widths and item colours of the print tables.
#include "ui/printing/CalendarPrintShapes.h"

#include "draw/GdiText.h"
#include "ui/views/ICalendarPrintJob.h"

#include <algorithm>

// The context gets its previous pen back before the new one is deleted, because GDI must not
// delete an object that is still selected.
void DrawPrintLine(HDC dc, int x1, int y1, int x2, int y2, int width, COLORREF color)
{
    LOGBRUSH brush{BS_SOLID, color, 0};
    // A geometric pen is used because its width counts in logical units and it honours the end cap
    // and join styles. A width of 0 or less becomes 1.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, std::max(1, width), &brush, 0,
                            nullptr);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

int PrintTextWidth(HDC dc, const CString& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return int(size.cx);
}

void MapPrintItemColors(int colorChoice, BOOL hasColor, COLORREF& text, COLORREF& fill, COLORREF& frame)
{
    // Without colours of its own an item prints black on white whatever the choice, so the
    // incoming values are overwritten. A choice that matches neither branch leaves all three
    // colours as the caller passed them.
    if (!hasColor || colorChoice == printcolor::kBlackAndWhite) {
        text = kPrintBlack;
        fill = kPrintWhite;
        frame = kPrintBlack;
    } else if (colorChoice == printcolor::kGrey) {
        text = ToGrayColor(text);
        fill = ToGrayColor(fill);
        frame = ToGrayColor(frame);
    }
}
