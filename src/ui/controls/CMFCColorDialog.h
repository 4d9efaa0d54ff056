// CMFCColorDialog: the program's own colour dialog ("Colors"), in the dialogs' theme: a palette of
// standard colours, a custom area of hue across and saturation down with a lightness bar beside it,
// the red, green and blue and the hue, saturation and lightness values as numbers (0-255 and 0-240),
// and the new colour shown beside the current one. A click or a drag in the palette, the area or the
// bar chooses; typed numbers choose as they are typed. OK hands the colour back (GetColor).
#pragma once

#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/LibraryExport.h"

#include <vector>

class QRVN_UICONTROLS_EXPORT CMFCColorDialog : public CDialogSpecial {
public:
    static constexpr UINT kTemplateId = 30991;
    static constexpr int kPalette = 1400, kSpectrum = 1401, kLightnessBar = 1402, kNewSample = 1403,
                         kCurrentSample = 1404, kRed = 1405, kGreen = 1406, kBlue = 1407, kHue = 1408,
                         kSaturation = 1409, kLightness = 1410;
    static constexpr int kPaletteColumns = 12, kPaletteRows = 7;

    CMFCColorDialog(COLORREF color, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    COLORREF GetColor() const { return m_color; }
    // Chooses a colour as a click would (the numbers and samples follow).
    void SetColor(COLORREF color);
    // The palette's colours, row by row: six rows of twelve hues from light to dark, then twelve greys.
    static const std::vector<COLORREF>& PaletteColors();
    // The palette cell under a point of the dialog's client area, or -1.
    int PaletteCellAt(POINT point) const;
    // The palette cell's rectangle in the dialog's client area.
    RECT PaletteCellRect(int cell) const;
    // Where a hue and saturation lie in the custom area, and the lightness on the bar (client area).
    POINT SpectrumPoint(int hue, int saturation) const;
    int LightnessBarY(int lightness) const;
    WORD GetHue() const { return m_hue; }
    WORD GetSaturation() const { return m_saturation; }
    WORD GetLightness() const { return m_lightness; }

    // Runs the dialog for PickColor: 1 and the colour set on OK.
    static int Run(COLORREF& color, HWND owner);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Drag { None, Palette, Spectrum, Lightness };
    RECT ItemRect(int id) const;
    // A press, or a move while pressed, at the point of the client area.
    void TrackPoint(POINT point);
    void ChooseFromSpectrum(POINT point);
    void ChooseFromLightnessBar(POINT point);
    void ChooseHls(WORD hue, WORD lightness, WORD saturation);
    // The six numbers and the samples from the colour (those being typed are left alone).
    void ShowColor(int typedId);
    void OnNumberTyped(int id);
    void DrawItem(const DRAWITEMSTRUCT& item);
    void DrawPalette(HDC dc, const RECT& area);
    void DrawSpectrum(HDC dc, const RECT& area);
    void DrawLightnessBar(HDC dc, const RECT& area);
    void Redraw(int id) const;

    COLORREF m_color;
    COLORREF m_original;
    WORD m_hue = 0, m_lightness = 0, m_saturation = 0;
    Drag m_drag = Drag::None;
    bool m_showing = false;
};
