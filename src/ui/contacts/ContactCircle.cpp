/*
 * Paints in two stages: GDI+ lays down the background, disc, picture and ring, then plain GDI
 * writes the letter if no picture bitmap could be made. Nothing is kept between calls, so the
 * bitmap is built and freed on each draw.
 */
#include "ui/contacts/ContactCircle.h"

#include "draw/Gdi.h"
#include "draw/GdiPlus.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "items/views/CCardVisualItem.h"

#include <algorithm>

namespace {
// The comparison takes in the top byte, so a stored 0 is a real black while 0xFF000000 means the
// contact has no colour.
constexpr COLORREF kCircleNoContactColor = 0xFF000000;

Gdiplus::Color CircleColor(COLORREF color)
{
    Gdiplus::Color c;
    c.SetFromCOLORREF(color & 0xFFFFFF);
    return c;
}
} // namespace

CString ContactInitial(const CString& fileAs)
{
    CString trimmed = fileAs;
    // Trimming first keeps a leading blank from becoming the letter: "  anna" gives "A", and a
    // name of blanks gives an empty string.
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return CString();
    CString initial = trimmed.Left(1);
    initial.MakeUpper();
    return initial;
}

void DrawContactCircle(HDC dc, const RECT& square, const CCardVisualItem* card, const CString& fileAs,
                       HFONT letterFont, const ContactCircleLook& look)
{
    const int width = square.right - square.left, height = square.bottom - square.top;
    if (width <= 0 || height <= 0)
        return;
    const bool own = look.useContactColor && card && card->m_pictureColor != kCircleNoContactColor;
    const COLORREF fill = own ? COLORREF(card->m_pictureColor & 0xFFFFFF) : look.pictureFill;
    const COLORREF letterColor = own ? RGB(255, 255, 255) : look.letter;
    const CRasterImage* picture = card ? card->GetThumbnail() : nullptr;
    // A thumbnail without pixels, or one that gives no bitmap, leaves this null, and the letter is
    // drawn instead.
    HBITMAP bitmap = picture && picture->GetWidth() > 0 && picture->GetHeight() > 0 ? CreateBitmapFromImage(*picture)
                                                                                     : nullptr;
    {
        // The block ends the Graphics object before the bitmap is deleted and before GDI draws on
        // the same device context.
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::SolidBrush around(CircleColor(look.background));
        graphics.FillRectangle(&around, Gdiplus::REAL(square.left), Gdiplus::REAL(square.top), Gdiplus::REAL(width),
                               Gdiplus::REAL(height));
        Gdiplus::GraphicsPath circle;
        // One less than the square, so that the one-pixel ring on the same outline stays inside:
        // 40 pixels give an ellipse 39 wide.
        circle.AddEllipse(Gdiplus::REAL(square.left), Gdiplus::REAL(square.top), Gdiplus::REAL(width - 1),
                          Gdiplus::REAL(height - 1));
        Gdiplus::SolidBrush inside(CircleColor(fill));
        graphics.FillPath(&inside, &circle);
        if (bitmap) {
            // The picture at its own size, shown inside the circle only.
            graphics.SetClip(&circle);
            const int shownWidth = picture->GetWidth(), shownHeight = picture->GetHeight();
            // The offset goes negative for a larger picture: 96 pixels in a 40-pixel square start
            // at -28, and the clip keeps the middle.
            graphics.DrawImage(bitmap, Gdiplus::REAL(square.left + (width - shownWidth) / 2),
                               Gdiplus::REAL(square.top + (height - shownHeight) / 2), Gdiplus::REAL(shownWidth),
                               Gdiplus::REAL(shownHeight));
            graphics.ResetClip();
        }
        Gdiplus::Pen ring(CircleColor(look.background), 1);
        graphics.DrawEllipse(&ring, Gdiplus::REAL(square.left), Gdiplus::REAL(square.top), Gdiplus::REAL(width - 1),
                             Gdiplus::REAL(height - 1));
    }
    if (bitmap) {
        DeleteObject(bitmap);
        return;
    }
    const CString initial = ContactInitial(fileAs);
    if (initial.IsEmpty())
        return;
    RECT text = square;
    OffsetRect(&text, 0, -look.letterRaise);
    HGDIOBJ oldFont = SelectObject(dc, letterFont ? HGDIOBJ(letterFont) : GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, letterColor);
    DrawTextW(dc, initial.GetString(), initial.GetLength(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
