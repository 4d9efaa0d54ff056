/*
 * Lets the user pick a colour from a palette, a hue and saturation area, a lightness bar or six
 * number fields. The state is held twice, as m_color and as hue, lightness and saturation, and
 * whatever changes one sets the other before calling ShowColor. WindowProc turns mouse input into
 * a drag mode and passes points to TrackPoint, while OnCommand passes typed numbers to
 * OnNumberTyped. ShowColor then writes the fields and invalidates the owner-drawn controls, which
 * come back through WM_DRAWITEM to DrawItem. Item rectangles are in the dialog's client
 * coordinates, but drawing starts at 0,0 in each control.
 */
#include "ui/controls/CMFCColorDialog.h"

#include "controls/MessageBoxWindow.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "framework/ControlMessages.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr WORD kScale = 240; // hue, lightness and saturation run 0..240, as in the system's dialog
constexpr WORD kSpectrumLightness = 120;

struct DialogInk {
    COLORREF background, frame;
};

// The dialog's own colours: the theme's where it colours the dialogs, else the system's.
DialogInk Ink()
{
    const MessageBoxColors c = MessageBoxThemeColors();
    return {c.background != CLR_NONE ? c.background : GetSysColor(COLOR_BTNFACE),
            c.text != CLR_NONE ? c.text : GetSysColor(COLOR_BTNSHADOW)};
}

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

CString ItemText(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    const int length = ::GetWindowTextLengthW(item);
    // One unit more than the length, for the terminating zero that GetWindowTextW writes.
    std::u16string buffer(size_t(length) + 1, u'\0');
    ::GetWindowTextW(item, buffer.data(), length + 1);
    return CString(buffer.c_str());
}

// The number typed in the field, or -1 while it holds none (empty, or not digits only).
int TypedNumber(HWND dialog, int id)
{
    const CString text = ItemText(dialog, id);
    // At most four digits are read, so the value stays within 9999 and cannot overflow.
    if (text.IsEmpty() || text.GetLength() > 4)
        return -1;
    int value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t ch = text[i];
        if (ch < u'0' || ch > u'9')
            return -1;
        // Digits are taken from the left: "42" gives 4, then 4 * 10 + 2 = 42.
        value = value * 10 + (ch - u'0');
    }
    return value;
}

// Black or white, whichever stands out on the colour.
COLORREF MarkOn(COLORREF color) { return IsLightColor(color) ? RGB(0, 0, 0) : RGB(255, 255, 255); }

} // namespace

// The mask drops the high byte, so that m_color can be compared directly with the palette's RGB
// values. m_original keeps the starting colour for the current sample.
CMFCColorDialog::CMFCColorDialog(COLORREF color, CWnd* parent)
    : CDialogSpecial(kTemplateId, parent), m_color(color & 0xFFFFFF), m_original(color & 0xFFFFFF)
{
    RgbToHls(m_color, m_hue, m_lightness, m_saturation);
}

const std::vector<COLORREF>& CMFCColorDialog::PaletteColors()
{
    // Built on the first call and shared by all dialogs afterwards; the order of the entries is
    // the cell numbering used by PaletteCellRect and PaletteCellAt.
    static const std::vector<COLORREF> colors = [] {
        std::vector<COLORREF> all;
        const WORD lightness[kPaletteRows - 1] = {210, 180, 150, 120, 90, 60};
        // The hues are 240 / 12 = 20 apart, from 0 to 220; 240 is left out because it would be the
        // same hue as 0.
        for (WORD l : lightness)
            for (int column = 0; column < kPaletteColumns; ++column)
                all.push_back(HlsToRgb(WORD(column * kScale / kPaletteColumns), l, kScale));
        for (int column = 0; column < kPaletteColumns; ++column) {
            // Dividing by 11, not 12, makes the row reach both ends: column 0 gives 255, column 1
            // gives 255 - 23 = 232 and column 11 gives 0.
            const int grey = 255 - column * 255 / (kPaletteColumns - 1);
            all.push_back(RGB(grey, grey, grey));
        }
        return all;
    }();
    return colors;
}

BOOL CMFCColorDialog::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // Three digits are enough for the largest values, 255 and 240.
    for (int id : {kRed, kGreen, kBlue, kHue, kSaturation, kLightness})
        ::SendMessageW(::GetDlgItem(m_hWnd, id), EM_LIMITTEXT, 3, 0);
    // 0 is the id of none of the number fields, so all six are written.
    ShowColor(0);
    return TRUE;
}

RECT CMFCColorDialog::ItemRect(int id) const
{
    // Stays empty when the item does not exist. Mapping both corners in one call lets Windows keep
    // left below right in a mirrored (right-to-left) dialog.
    RECT rect{};
    if (HWND item = ::GetDlgItem(m_hWnd, id)) {
        ::GetWindowRect(item, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    }
    return rect;
}

RECT CMFCColorDialog::PaletteCellRect(int cell) const
{
    const RECT area = ItemRect(kPalette);
    const int width = int(area.right - area.left), height = int(area.bottom - area.top);
    const int column = cell % kPaletteColumns, row = cell / kPaletteColumns;
    // Multiplying before dividing spreads the remainder, and each cell ends where the next begins:
    // at a width of 125, column 0 covers 0 to 10, column 1 covers 10 to 20 and column 11 covers
    // 114 to 125.
    return RECT{area.left + column * width / kPaletteColumns, area.top + row * height / kPaletteRows,
                area.left + (column + 1) * width / kPaletteColumns, area.top + (row + 1) * height / kPaletteRows};
}

int CMFCColorDialog::PaletteCellAt(POINT point) const
{
    const RECT area = ItemRect(kPalette);
    if (!::PtInRect(&area, point))
        return -1;
    // At a width of 120, a point 62 pixels from the left is in column 62 * 12 / 120 = 6. The lower
    // bound of 1 keeps the divisor from being zero.
    const int column = int(point.x - area.left) * kPaletteColumns / std::max(1, int(area.right - area.left));
    const int row = int(point.y - area.top) * kPaletteRows / std::max(1, int(area.bottom - area.top));
    const int cell = row * kPaletteColumns + column;
    return cell < int(PaletteColors().size()) ? cell : -1;
}

POINT CMFCColorDialog::SpectrumPoint(int hue, int saturation) const
{
    const RECT area = ItemRect(kSpectrum);
    const int width = int(area.right - area.left) - 1, height = int(area.bottom - area.top) - 1;
    // Saturation runs upwards, so it is subtracted from 240. In an area of 201 by 101 pixels, hue
    // 120 lies 120 * 200 / 239 = 100 pixels from the left and saturation 60 lies 180 * 100 / 240 =
    // 75 from the top.
    return POINT{area.left + hue * width / (kScale - 1), area.top + (kScale - saturation) * height / kScale};
}

int CMFCColorDialog::LightnessBarY(int lightness) const
{
    const RECT area = ItemRect(kLightnessBar);
    return area.top + (kScale - lightness) * (int(area.bottom - area.top) - 1) / kScale;
}

void CMFCColorDialog::SetColor(COLORREF color)
{
    m_color = color & 0xFFFFFF;
    RgbToHls(m_color, m_hue, m_lightness, m_saturation);
    ShowColor(0);
}

void CMFCColorDialog::ChooseHls(WORD hue, WORD lightness, WORD saturation)
{
    // Hue is a circle on which 240 would equal 0, so it ends at 239; the other two may reach 240.
    // The values are kept as chosen and not read back from m_color, because a grey, black or white
    // would lose its hue.
    m_hue = std::min<WORD>(hue, kScale - 1);
    m_lightness = std::min(lightness, kScale);
    m_saturation = std::min(saturation, kScale);
    m_color = HlsToRgb(m_hue, m_lightness, m_saturation);
}

void CMFCColorDialog::ChooseFromSpectrum(POINT point)
{
    const RECT area = ItemRect(kSpectrum);
    const int width = std::max(1, int(area.right - area.left) - 1), height = std::max(1, int(area.bottom - area.top) - 1);
    // The mouse is captured during a drag, so the point may lie outside the area; it then counts
    // as the nearest edge.
    const int x = Clamp(int(point.x - area.left), 0, width), y = Clamp(int(point.y - area.top), 0, height);
    // A black, white or grey colour has no hue to show: the area's choice starts from its middle lightness.
    const WORD lightness = (m_lightness == 0 || m_lightness == kScale) ? kSpectrumLightness : m_lightness;
    // With width 200 and height 100, the point 100, 25 gives hue 100 * 239 / 200 = 119 and
    // saturation 240 - 25 * 240 / 100 = 180.
    ChooseHls(WORD(x * (kScale - 1) / width), lightness, WORD(kScale - y * kScale / height));
    ShowColor(0);
}

void CMFCColorDialog::ChooseFromLightnessBar(POINT point)
{
    const RECT area = ItemRect(kLightnessBar);
    const int height = std::max(1, int(area.bottom - area.top) - 1);
    const int y = Clamp(int(point.y - area.top), 0, height);
    // Hue and saturation are passed on unchanged, so dragging the bar down to black and up again
    // brings the same tint back.
    ChooseHls(m_hue, WORD(kScale - y * kScale / height), m_saturation);
    ShowColor(0);
}

void CMFCColorDialog::TrackPoint(POINT point)
{
    switch (m_drag) {
    case Drag::Palette:
        // Moves within the cell already chosen are ignored, which spares a redraw for each;
        // outside the palette the last colour stays.
        if (const int cell = PaletteCellAt(point); cell >= 0 && PaletteColors()[size_t(cell)] != m_color)
            SetColor(PaletteColors()[size_t(cell)]);
        break;
    case Drag::Spectrum: ChooseFromSpectrum(point); break;
    case Drag::Lightness: ChooseFromLightnessBar(point); break;
    case Drag::None: break;
    }
}

void CMFCColorDialog::ShowColor(int typedId)
{
    // Before the window exists there is nothing to write; the colour is kept and OnInitDialog
    // shows it.
    if (!m_hWnd)
        return;
    // Setting a field's text sends EN_CHANGE at once. While this flag is set OnCommand ignores it;
    // otherwise a half-updated set of fields would be read back as typed input.
    m_showing = true;
    const int values[] = {GetRValue(m_color), GetGValue(m_color), GetBValue(m_color), m_hue, m_saturation, m_lightness};
    const int ids[] = {kRed, kGreen, kBlue, kHue, kSaturation, kLightness};
    for (int i = 0; i < 6; ++i) {
        // Rewriting the field the user is typing in would disturb the text and the caret.
        if (ids[i] == typedId)
            continue;
        CString text;
        text.Format(u"%d", values[i]);
        if (ItemText(m_hWnd, ids[i]) != text)
            SetDlgItemText(ids[i], text);
    }
    m_showing = false;
    // The current sample is not in this list, since m_original does not change while the dialog is
    // open.
    for (int id : {kPalette, kSpectrum, kLightnessBar, kNewSample})
        Redraw(id);
}

void CMFCColorDialog::OnNumberTyped(int id)
{
    const bool rgb = id == kRed || id == kGreen || id == kBlue;
    // The three fields of a group are read by adding 0, 1 and 2 to the first id, so the ids of
    // each group must stay consecutive and in the order red, green, blue and hue, saturation,
    // lightness.
    const int first = rgb ? kRed : kHue;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        values[i] = TypedNumber(m_hWnd, first + i);
        if (values[i] < 0)
            return; // still being typed
    }
    if (rgb) {
        m_color = RGB(std::min(values[0], 255), std::min(values[1], 255), std::min(values[2], 255));
        RgbToHls(m_color, m_hue, m_lightness, m_saturation);
    } else {
        // The fields are ordered hue, saturation, lightness but ChooseHls takes lightness second,
        // hence values[2] before values[1].
        ChooseHls(WORD(std::min<int>(values[0], kScale)), WORD(std::min<int>(values[2], kScale)),
                  WORD(std::min<int>(values[1], kScale)));
    }
    ShowColor(id);
}

void CMFCColorDialog::Redraw(int id) const
{
    // The background need not be erased, because the draw methods paint the whole control.
    if (HWND item = ::GetDlgItem(m_hWnd, id))
        ::InvalidateRect(item, nullptr, FALSE);
}

void CMFCColorDialog::DrawPalette(HDC dc, const RECT& area)
{
    const DialogInk ink = Ink();
    FillSolid(dc, area, ink.background);
    const RECT palette = ItemRect(kPalette);
    // 2 pixels at 96 dpi and 3 at 144.
    const int gap = std::max(1, MulDiv(2, GetScreenDpiX(), 96));
    const std::vector<COLORREF>& colors = PaletteColors();
    for (size_t i = 0; i < colors.size(); ++i) {
        RECT cell = PaletteCellRect(int(i));
        ::OffsetRect(&cell, -palette.left, -palette.top);
        // Half the gap is taken from each side, and an odd pixel goes to the right and bottom: a
        // gap of 3 leaves 1 before the swatch and 2 after it.
        RECT swatch{cell.left + gap / 2, cell.top + gap / 2, cell.right - (gap + 1) / 2, cell.bottom - (gap + 1) / 2};
        FillSolid(dc, swatch, colors[i]);
        if (colors[i] == m_color) {
            // The chosen cell: a frame in the dialog's text and one inside it that stands out on the colour.
            FrameSolid(dc, cell, ink.frame);
            RECT inner = swatch;
            ::InflateRect(&inner, -1, -1);
            FrameSolid(dc, inner, MarkOn(colors[i]));
        }
    }
}

void CMFCColorDialog::DrawSpectrum(HDC dc, const RECT& area)
{
    const int width = int(area.right - area.left), height = int(area.bottom - area.top);
    // Blocks of two by two pixels need about a quarter of the fills and colour conversions that
    // single pixels would.
    const int step = 2;
    for (int x = 0; x < width; x += step)
        for (int y = 0; y < height; y += step) {
            const WORD hue = WORD(x * (kScale - 1) / std::max(1, width - 1));
            const WORD saturation = WORD(kScale - y * kScale / std::max(1, height - 1));
            FillSolid(dc, RECT{x, y, std::min(x + step, width), std::min(y + step, height)},
                      HlsToRgb(hue, kSpectrumLightness, saturation));
        }
    FrameSolid(dc, area, Ink().frame);
    // The chosen hue and saturation: a small ring.
    const RECT spectrum = ItemRect(kSpectrum);
    // SpectrumPoint answers in dialog coordinates; the area's corner is subtracted to get a
    // position within the control.
    POINT at = SpectrumPoint(m_hue, m_saturation);
    at.x -= spectrum.left;
    at.y -= spectrum.top;
    const int r = MulDiv(4, GetScreenDpiX(), 96);
    // The contrast is judged against the colour drawn under the mark, which has the fixed middle
    // lightness, not against m_color.
    const COLORREF mark = MarkOn(HlsToRgb(m_hue, kSpectrumLightness, m_saturation));
    // At 96 dpi r is 4, so the outer square is 9 pixels wide and the inner one 7, both centred on
    // the point.
    FrameSolid(dc, RECT{at.x - r, at.y - r, at.x + r + 1, at.y + r + 1}, mark);
    FrameSolid(dc, RECT{at.x - r + 1, at.y - r + 1, at.x + r, at.y + r}, mark);
}

void CMFCColorDialog::DrawLightnessBar(HDC dc, const RECT& area)
{
    const int height = int(area.bottom - area.top);
    for (int y = 0; y < height; ++y) {
        // In a bar 101 pixels high, row 25 shows lightness 240 - 25 * 240 / 100 = 180; the top row
        // is 240 and the bottom row 0.
        const WORD lightness = WORD(kScale - y * kScale / std::max(1, height - 1));
        FillSolid(dc, RECT{area.left, y, area.right, y + 1}, HlsToRgb(m_hue, lightness, m_saturation));
    }
    FrameSolid(dc, area, Ink().frame);
    const int y = LightnessBarY(m_lightness) - ItemRect(kLightnessBar).top;
    const COLORREF mark = MarkOn(m_color);
    // The mark covers the chosen row and one on each side, cut off at the ends: at lightness 240
    // only rows 0 and 1 are filled.
    FillSolid(dc, RECT{area.left, std::max(0, y - 1), area.right, std::min(height, y + 2)}, mark);
}

void CMFCColorDialog::DrawItem(const DRAWITEMSTRUCT& item)
{
    const RECT area{0, 0, item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top};
    switch (item.CtlID) {
    case kPalette: DrawPalette(item.hDC, area); break;
    case kSpectrum: DrawSpectrum(item.hDC, area); break;
    case kLightnessBar: DrawLightnessBar(item.hDC, area); break;
    case kNewSample:
    case kCurrentSample:
        FillSolid(item.hDC, area, item.CtlID == UINT(kNewSample) ? m_color : m_original);
        FrameSolid(item.hDC, area, Ink().frame);
        break;
    default: break;
    }
}

BOOL CMFCColorDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // The range test relies on the six field ids being consecutive from kRed to kLightness.
    if (HIWORD(wParam) == EN_CHANGE && id >= kRed && id <= kLightness) {
        if (!m_showing)
            OnNumberTyped(id);
        return TRUE;
    }
    return CDialogSpecial::OnCommand(wParam, lParam);
}

LRESULT CMFCColorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast to short keeps the sign: a captured mouse left of the dialog can report 65531,
    // which means -5.
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_DRAWITEM:
        if (auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam); item && item->CtlType == ODT_STATIC) {
            DrawItem(*item);
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const RECT spectrum = ItemRect(kSpectrum), bar = ItemRect(kLightnessBar);
        // The part pressed first decides the mode until release, so a drag that begins in the
        // spectrum goes on changing hue and saturation even over the bar.
        m_drag = PaletteCellAt(point) >= 0     ? Drag::Palette
                 : ::PtInRect(&spectrum, point) ? Drag::Spectrum
                 : ::PtInRect(&bar, point)      ? Drag::Lightness
                                                : Drag::None;
        if (m_drag == Drag::None)
            break;
        ::SetCapture(m_hWnd);
        // The press itself already chooses, without waiting for a move.
        TrackPoint(point);
        // A double click on a swatch takes it.
        if (message == WM_LBUTTONDBLCLK && m_drag == Drag::Palette) {
            ::ReleaseCapture();
            m_drag = Drag::None;
            OnOK();
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_drag != Drag::None && (wParam & MK_LBUTTON)) {
            TrackPoint(point);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_drag != Drag::None) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this method;
            // that message then finds no drag to end.
            m_drag = Drag::None;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
            return 0;
        }
        break;
    default: break;
    }
    return CDialogSpecial::WindowProc(message, wParam, lParam);
}

int CMFCColorDialog::Run(COLORREF& color, HWND owner)
{
    CMFCColorDialog dialog(color, owner ? CWnd::FromHandle(owner) : nullptr);
    // On any other answer the caller's colour is left untouched.
    if (dialog.DoModal() != IDOK)
        return 0;
    color = dialog.GetColor();
    return 1;
}
