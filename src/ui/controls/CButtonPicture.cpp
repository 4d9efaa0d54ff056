/*
 * Draws an owner-drawn button as a filled circle holding a picture, white initials or a fallback
 * image, in that order of preference. The setters store the content and drop the bitmap made from
 * the old one; DrawItem makes a new bitmap when it next needs one. Drawing depends on the
 * owner-draw style, which Prepare sets and OnSetStyle preserves. Prepare also makes the initials
 * font, but only in initials mode, so m_bInitialsMode must be set before the window is created or
 * subclassed.
 */
#include "ui/controls/CButtonPicture.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/Gdi.h"
#include "draw/GdiPlus.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "framework/ControlMessages.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/FontSettings.h"
#include "ui/common/ImageListHelpers.h"
#include "ui/extensions/CVLMemDC.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>
#include <cstdint>
#include <vector>

IMPLEMENT_DYNAMIC(CButtonPicture, CButton)

BEGIN_MESSAGE_MAP(CButtonPicture, CButton)
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

namespace {
constexpr int kInitialsPoints = 28;

Gdiplus::Color Opaque(COLORREF color)
{
    Gdiplus::Color c;
    c.SetFromCOLORREF(color);
    return c;
}

// The part of the picture a w x h button shows (drawn centred at its own size, so no more than its
// middle w x h), as the drawing takes it: 32-bit with premultiplied alpha.
HBITMAP VisibleBitmap(const CRasterImage& image, int w, int h)
{
    // A 100 x 80 picture on a 60 x 60 button gives a 60 x 60 bitmap cut from left 20, top 10; a
    // smaller picture is taken whole.
    const int width = std::min(w, image.GetWidth()), height = std::min(h, image.GetHeight());
    if (width <= 0 || height <= 0)
        return nullptr;
    const int left = (image.GetWidth() - width) / 2, top = (image.GetHeight() - height) / 2;
    BITMAPINFO info{};
    // The negative height makes the rows run top-down, matching the order in which the loop writes
    // them.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    const std::vector<RgbaPixel>& pixels = image.Pixels();
    for (int y = 0; y < height; ++y) {
        const RgbaPixel* row = pixels.data() + size_t(top + y) * size_t(image.GetWidth()) + size_t(left);
        for (int x = 0; x < width; ++x) {
            const RgbaPixel p = row[x];
            const uint32_t a = p.a;
            // Each colour is scaled by alpha: red 200, green 100, blue 0 at alpha 128 become 100,
            // 50 and 0, stored as 0x80643200.
            out[size_t(y) * size_t(width) + size_t(x)] =
                a << 24 | (p.r * a / 255) << 16 | (p.g * a / 255) << 8 | (p.b * a / 255);
        }
    }
    // The pixels were written straight to memory, so cairo has to be told before it draws from the
    // surface.
    cairo_surface_mark_dirty(GetBitmapSurface(bitmap));
    return bitmap;
}
} // namespace

CButtonPicture::~CButtonPicture()
{
    ForgetBitmap(m_fallbackBitmap);
    ForgetBitmap(m_pictureBitmap);
}

void CButtonPicture::ForgetBitmap(HBITMAP& bitmap)
{
    // The handle is taken by reference and cleared, which is what makes DrawItem build the bitmap
    // again.
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = nullptr;
}

void CButtonPicture::Repaint()
{
    if (!m_hWnd)
        return;
    // UpdateWindow paints at once instead of waiting for the message queue. Without a window the
    // stored content simply waits for the first draw.
    Invalidate(TRUE);
    UpdateWindow();
}

COLORREF CButtonPicture::ImageFill(bool needsOEB)
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // The card colour needs m_bOEW, and m_bOEB too when the caller asks for it; otherwise, or
    // without an active manager, the plain fill is used.
    if (manager && manager->m_bOEW && (!needsOEB || manager->m_bOEB))
        return manager->m_clrCardBackground2;
    return kPlainFill;
}

void CButtonPicture::SetBackground(BOOL custom, COLORREF color)
{
    m_bCustomBackground = custom;
    // The system colour is read once here, while a background left at kUnset is looked up at each
    // draw. Nothing is repainted.
    m_background = custom ? color : GetSysColor(COLOR_BTNFACE);
}

void CButtonPicture::UpdatePlaceholder()
{
    // In initials mode the fill belongs to SetInitials and must not be overwritten.
    if (m_bInitialsMode)
        return;
    m_fill = ImageFill(true);
    COLORREF ink = RGB(255, 255, 255);
    // White ink serves the plain fill and dark fills; a light fill takes the manager's dialog bar
    // colour. If that is -1, the method ends with the new fill but the earlier fallback image.
    if (m_fill != kPlainFill && !IsDarkColor(m_fill)) {
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        ink = manager ? manager->m_clrDialogBarBackground : COLORREF(-1);
        if (ink == COLORREF(-1))
            return;
    }
    CRasterImage placeholder;
    if (!LoadPlaceholderImage(placeholder, GetScreenDpiY(), ink))
        return;
    m_fallback = std::move(placeholder);
    ForgetBitmap(m_fallbackBitmap);
}

void CButtonPicture::SetInitials(const CString& initials, COLORREF fill)
{
    // Remembered before the picture is destroyed, because only a dropped picture causes a repaint;
    // otherwise the initials show at the next paint.
    const bool dropped = m_picture.IsValid();
    m_picture.Destroy();
    ForgetBitmap(m_pictureBitmap);
    m_fill = fill;
    m_initials = initials;
    if (dropped)
        Repaint();
}

void CButtonPicture::SetImage(CRasterImage* image)
{
    const COLORREF fill = ImageFill(false);
    // Worked out before the members are overwritten, so that setting nothing over nothing with the
    // same fill does not repaint.
    bool changed = fill != m_fill || !m_initials.IsEmpty() || m_fallback.IsValid() || (image && image->IsValid());
    m_fill = fill;
    m_initials.Empty();
    m_fallback.Destroy();
    if (image)
        m_fallback = std::move(*image);
    ForgetBitmap(m_fallbackBitmap);
    if (changed)
        Repaint();
}

void CButtonPicture::SetPicture(CRasterImage picture)
{
    // A valid picture hides initials and fallback without clearing them, so an invalid one passed
    // here brings them back.
    m_picture = std::move(picture);
    ForgetBitmap(m_pictureBitmap);
    Repaint();
}

void CButtonPicture::PreSubclassWindow()
{
    // A button that already exists when it is subclassed gets no WM_CREATE through this object, so
    // it is prepared here. Prepare may run twice: the style change repeats harmlessly and an
    // existing font is kept.
    CButton::PreSubclassWindow();
    Prepare();
}

LRESULT CButtonPicture::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CButton::WindowProc(message, wParam, lParam);
    // The base class runs first, and -1 means that creation was refused.
    if (message == WM_CREATE && result != -1)
        Prepare();
    return result;
}

void CButtonPicture::Prepare()
{
    // Button types are numbers within the mask, not separate bits, so the old type has to be
    // cleared before the new one is set.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    if (!m_bInitialsMode || m_font.m_hObject)
        return;
    LOGFONTW font{};
    LoadLogFontSetting(font, u"Preview", u"LR", kInitialsPoints, FW_NORMAL);
    // Height, width and weight replace whatever the setting held; its other attributes, such as
    // the face, remain. Width 0 lets the font mapper choose the proportion.
    font.lfHeight = FontPointsToHeight(nullptr, kInitialsPoints, 6);
    font.lfWidth = 0;
    font.lfWeight = FW_BOLD;
    m_font.CreateFontIndirect(&font);
}

LRESULT CButtonPicture::OnGetDlgCode(WPARAM, LPARAM)
{
    // The owner-draw type takes the place of the push button types, so the default push button
    // flag is added for the dialog manager.
    return Default() | DLGC_DEFPUSHBUTTON;
}

LRESULT CButtonPicture::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // A dialog moving its default button sends type 1, BS_DEFPUSHBUTTON, which would end owner
    // drawing; the type bits are cleared and become BS_OWNERDRAW again.
    const WPARAM style = (wParam & ~WPARAM(0x10) & ~WPARAM(BS_TYPEMASK)) | BS_OWNERDRAW;
    return DefWindowProc(BM_SETSTYLE, style, lParam);
}

LRESULT CButtonPicture::OnEraseBkgnd(WPARAM, LPARAM)
{
    // Claims the erasing is done, since DrawItem covers the whole rectangle; erasing first would
    // flicker.
    return TRUE;
}

void CButtonPicture::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    const RECT item = drawItem->rcItem;
    const int width = item.right - item.left, height = item.bottom - item.top;
    if (width <= 0 || height <= 0)
        return;
    CDC target;
    target.Attach(drawItem->hDC);
    {
        // The inner block destroys the buffer and the graphics while target still holds the device
        // context.
        CVLMemDC buffer(&target, item.left, item.top, item.right, item.bottom);
        HDC dc = buffer.GetDrawDC()->GetSafeHdc();
        const COLORREF background = m_background == kUnset ? GetSysColor(COLOR_BTNFACE) : m_background;
        const COLORREF fill = m_fill == kUnset ? kPlainFill : m_fill;
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::SolidBrush around(Opaque(background));
        graphics.FillRectangle(&around, Gdiplus::REAL(item.left - 1), Gdiplus::REAL(item.top - 1), Gdiplus::REAL(width + 2),
                               Gdiplus::REAL(height + 2));
        Gdiplus::GraphicsPath circle;
        circle.AddEllipse(Gdiplus::REAL(item.left), Gdiplus::REAL(item.top), Gdiplus::REAL(width - 1), Gdiplus::REAL(height - 1));
        Gdiplus::SolidBrush inside(Opaque(fill));
        graphics.FillPath(&inside, &circle);

        // The content, kept inside the circle.
        const CRasterImage* image = nullptr;
        HBITMAP* bitmap = nullptr;
        if (m_picture.IsValid()) {
            image = &m_picture;
            bitmap = &m_pictureBitmap;
        } else if (m_initials.IsEmpty() && m_fallback.IsValid()) {
            image = &m_fallback;
            bitmap = &m_fallbackBitmap;
        }
        graphics.SetClip(&circle);
        if (image) {
            // One size is kept for both bitmaps, so a resize drops both, including the one not
            // shown now.
            if (m_bitmapSize.cx != width || m_bitmapSize.cy != height) {
                ForgetBitmap(m_pictureBitmap);
                ForgetBitmap(m_fallbackBitmap);
            }
            // If no bitmap can be made, the handle stays null, the circle is left empty and the
            // next draw tries again.
            if (!*bitmap) {
                *bitmap = VisibleBitmap(*image, width, height);
                m_bitmapSize = SIZE{width, height};
            }
            const int shownWidth = std::min(width, image->GetWidth()), shownHeight = std::min(height, image->GetHeight());
            if (*bitmap)
                graphics.DrawImage(*bitmap, Gdiplus::REAL(item.left + (width - shownWidth) / 2),
                                   Gdiplus::REAL(item.top + (height - shownHeight) / 2), Gdiplus::REAL(shownWidth),
                                   Gdiplus::REAL(shownHeight));
        }
        graphics.ResetClip();
        if (!image && !m_initials.IsEmpty()) {
            RECT text = item;
            // Shortening the box raises the centred text by half as much: at 144 dpi the bottom
            // moves up 6 pixels and the initials 3.
            text.bottom -= MulDiv(4, GetDeviceCaps(dc, LOGPIXELSY), 96);
            HGDIOBJ oldFont = SelectObject(dc, m_font.m_hObject ? m_font.m_hObject : GetStockObject(DEFAULT_GUI_FONT));
            const int oldMode = SetBkMode(dc, TRANSPARENT);
            const COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
            DrawTextW(dc, m_initials.GetString(), m_initials.GetLength(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SetTextColor(dc, oldText);
            SetBkMode(dc, oldMode);
            SelectObject(dc, oldFont);
        }
        // A thin ring of the background smooths the circle's edge.
        Gdiplus::Pen ring(Opaque(background), 1);
        graphics.DrawEllipse(&ring, Gdiplus::REAL(item.left), Gdiplus::REAL(item.top), Gdiplus::REAL(width - 1),
                             Gdiplus::REAL(height - 1));
    }
    // The device context belongs to the sender of the draw request, so it is detached before the
    // CDC's destructor could delete it.
    target.Detach();
}
