/*
 * Works out the colours, pens, fonts and glyph sizes of the flat look and answers the framework's
 * colour queries from them. OnUpdateSystemColors is the centre: it resets everything, reads the
 * profile, picks a palette mode, fills the palette and hands colour sets to tooltips, message
 * boxes, scroll bars and pop-up menus. The getters further down mostly return palette entries
 * filled there. The constructor only resets, so the theme's colours are in place after the first
 * OnUpdateSystemColors. The destructor withdraws what was handed to other controls.
 */
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include "draw/ScrollBarPainter.h"

#include "controls/MessageBoxWindow.h"
#include "controls/Themes.h"
#include "controls/ToolTipControl.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCColorBar.h"
#include "featurepack/CMenuImages.h"
#include "featurepack/CPaneDivider.h"
#include "framework/PopupMenuColors.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/FontSettings.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/ColorThemeMode.h"
#include "ui/extensions/FlatPaletteRules.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVLMFCVisualManagerFlat, CMFCVisualManager)

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);

CString Hex(COLORREF color)
{
    return CString(FormatHex32(color).c_str());
}

// The lightness step the pressed and hot-border entries take from the selection colour.
COLORREF HighlightMovedBy56()
{
    return ShadeAwayFromSide(GetSysColor(COLOR_HIGHLIGHT), 56);
}
} // namespace

CVLMFCVisualManagerFlat::CVLMFCVisualManagerFlat() : CMFCVisualManager(FALSE)
{
    m_bMenuFlatLook = TRUE;
    m_bOfficeXPStyleMenus = TRUE;
    m_bEmbossDisabledImage = FALSE;
    m_bFadeInactiveImage = FALSE;
    m_bShadowHighlightedImage = FALSE;
    m_bActiveCaptions = TRUE;
    m_nMenuShadowDepth = 3;
    m_nVertMargin = m_nHorzMargin = 8;
    m_nGroupVertOffset = 8;
    m_nGroupCaptionHeight = 18;
    m_nGroupCaptionHorzOffset = m_nGroupCaptionVertOffset = 3;
    m_nTasksHorzOffset = 8;
    m_nTasksIconHorzOffset = 5;
    m_nTasksIconVertOffset = 4;
    m_nMenuBorderSize = 2;
    m_ptRibbonMainImageOffset = {0, -1};
    // Every pane divider made from now on is 5 pixels wide.
    CPaneDivider::m_nDefaultWidth = 5;
    // Assigning through the base reference replaces the palette part alone; the margins and
    // switches set above stay.
    static_cast<FlatPalette&>(*this) = FlatPalette{};
    ResetColors();
    // One arrow and one check mark for every control, in this manager's look.
    SetFlatGlyphPainter(GlyphPainter());
    // A colour bar's "Other..." opens the program's colour choice (the system dialog with "SCD").
    CMFCColorBar::SetColorChooser(PickColor);
}

CVLMFCVisualManagerFlat::~CVLMFCVisualManagerFlat()
{
    CMenuImages::SetColor(CMenuImages::ImageBlack, 0xFF000000);
    // Withdrawn only while this painter is still the one installed, so a different one set
    // meanwhile stays in place.
    if (GetFlatGlyphPainter() == GlyphPainter())
        SetFlatGlyphPainter(nullptr);
    if (m_hThemeEdit)
        CloseThemeData(m_hThemeEdit);
    // These colour sets are kept outside the manager and would outlast it; default-constructed
    // sets take the theme's colours back.
    SetToolTipThemeColors(ToolTipColors{});
    SetMessageBoxThemeColors(MessageBoxColors{});
    SetThemePartColors(ThemePartColors{});
    SetScrollBarThemeColors(ScrollBarThemeColors{});
    SetPopupMenuColors(PopupMenuColors{});
}

CVLMFCVisualManagerFlat* CVLMFCVisualManagerFlat::GetActive()
{
    // Null when there is no manager or it is of another class, so callers have to test the result.
    return dynamic_cast<CVLMFCVisualManagerFlat*>(CMFCVisualManager::GetInstance());
}

COLORREF CVLMFCVisualManagerFlat::GetAccentColor() const
{
    // The theme's focus frame counts only while the control colours are in force and the entry is
    // set; otherwise the system's selection colour stands in.
    return m_controlColors.inForce && m_controlColors.focusFrame != kNoColor ? m_controlColors.focusFrame
                                                                             : GetSysColor(COLOR_HIGHLIGHT);
}

// Run by the constructor and at the start of each OnUpdateSystemColors. The shared colour sets
// have to be cleared here because the update fills some of them only in certain modes: after a
// change from a dark theme to the white one, the message boxes would otherwise keep their dark
// colours.
void CVLMFCVisualManagerFlat::ResetColors()
{
    m_ToolTipParams = CMFCToolTipInfo();
    m_bToolTipParams = FALSE;
    SetToolTipThemeColors(ToolTipColors{});
    SetMessageBoxThemeColors(MessageBoxColors{});
    SetThemePartColors(ThemePartColors{});
    SetScrollBarThemeColors(ScrollBarThemeColors{});
    SetPopupMenuColors(PopupMenuColors{});
    ResetFlatPalette(*this);
    // Both fonts have to go here: RebuildDrawingObjects attaches a new caption font without
    // testing for an old one, and makes the Marlett font only when there is none.
    m_fontCaption.DeleteObject();
    m_fontMarlett.DeleteObject();
    for (CPen* pen : {&m_penButtonSeparator, &m_penMenuSeparator, &m_penWhite, &m_penBlack})
        pen->DeleteObject();
    m_mapFrameActive.clear();
    m_bColorsReady = FALSE;
}

// Moves a base colour away from the border between dark and light until the colour and its
// versions at lightness -35 and -15 all fall on the base's own side. A dark base gets darker, a
// light one lighter; a base that already passes is returned unchanged.
COLORREF CVLMFCVisualManagerFlat::EnsureColorContrast(COLORREF base)
{
    const bool dark = IsDarkColor(base);
    COLORREF color = base;
    // Each round moves the lightness one way; the bound only guards against rounding that would
    // bring a colour back.
    for (int round = 0; round < 256; ++round) {
        const COLORREF darker35 = AdjustColorLightness(-35, color), darker15 = AdjustColorLightness(-15, color);
        if (bool(IsDarkColor(darker35)) == dark && bool(IsDarkColor(darker15)) == dark && bool(IsDarkColor(color)) == dark)
            break;
        WORD hue, lightness, saturation;
        RgbToHls(color, hue, lightness, saturation);
        COLORREF nudged = color;
        // A small step can round back to the same RGB value, so up to five are tried. A dark
        // colour at lightness 100 tries 99, then 98, down to 95, and stops at the first that
        // differs. The clamp keeps the value within 0 to 240.
        for (int step = 1; step <= 5 && nudged == color; ++step) {
            const int moved = std::clamp(int(lightness) + (dark ? -step : step), 0, 240);
            nudged = HlsToRgb(hue, WORD(moved), saturation);
        }
        if (nudged == color) {
            // Nothing within five steps moves it: the colour cannot keep its shades on its side.
            nudged = dark ? RGB(0, 0, 0) : kWhite;
            QLOG_LINE(CString(u"The colour theme's base ") + Hex(base) + u" cannot keep its shades; using " + Hex(nudged), 3);
            // Already at black or white: another round would change nothing.
            if (nudged == color)
                break;
        }
        color = nudged;
    }
    if (color != base)
        QLOG_LINE(CString(u"The colour theme's base ") + Hex(base) + u" became " + Hex(color), 2);
    return color;
}

// Sets the option switches for a theme mode. The first four form a chain in which a switch needs
// the one before it: with "OEW" stored as 0, m_bOEW, m_bOEB, m_bOEC and m_bOECB are all off
// whatever the other keys hold. "ORH" and "ODS" stand alone but are off under the white theme.
void CVLMFCVisualManagerFlat::ReadThemeSwitches(int mode)
{
    m_bOEW = m_bOEB = m_bOEC = m_bOECB = m_bORH = m_bODS = FALSE;
    m_bThemeOptions = mode != kColorThemeWhite;
    if (m_bThemeOptions) {
        m_bOEW = GetProfileInt(u"Common", u"OEW", 1) != 0;
        m_bOEB = m_bOEW && GetProfileInt(u"Common", u"OEB", 1) != 0;
        m_bOEC = m_bOEB && GetProfileInt(u"Common", u"OEC", 1) != 0;
        m_bOECB = m_bOEC && GetProfileInt(u"Common", u"OECB", 1) != 0;
        m_bORH = GetProfileInt(u"Common", u"ORH", 1) != 0;
        m_bODS = GetProfileInt(u"Common", u"ODS", 1) != 0;
    }
    // Outside the block above, so this one is read under the white theme as well.
    m_bODN = GetProfileInt(u"Common", u"ODN", 1) != 0;
}

void CVLMFCVisualManagerFlat::OnUpdateSystemColors()
{
    // Comes first so that no entry, font or shared colour set of the previous theme survives into
    // the new one.
    ResetColors();
    CMFCVisualManager::OnUpdateSystemColors();
    // Closed before the member is overwritten, or the old handle would leak; the destructor closes
    // the last one.
    if (m_hThemeEdit)
        CloseThemeData(m_hThemeEdit);
    m_hThemeEdit = OpenThemeData(nullptr, u"EDIT");
    const BOOL useCustomColors = GetProfileInt(u"Colors", u"UCC", 0) != 0;
    const bool highContrast = IsHighContrastColors();

    CString line;
    line.Format(u"Colours: high contrast %d, %d colours, custom colours %d", int(highContrast),
                GetDeviceColorCount(FALSE), int(useCustomColors));
    QLOG_LINE(line, 0);
    FlatThemeInputs inputs;
    // High contrast needs no further inputs; the other branch replaces this mode and fills them.
    FlatPaletteMode mode = FlatPaletteMode::HighContrast;
    if (highContrast) {
        QLOG_LINE(u"Colours: the system's high-contrast colours", 0);
        // ReadThemeSwitches does not run on this path, so the switches are cleared here, or those
        // of the previous theme would still count.
        m_bThemeOptions = m_bOEW = m_bOEB = m_bOEC = m_bOECB = m_bORH = m_bODS = m_bODN = FALSE;
    } else {
        // No theme of the program's own picked yet: the desktop's light or dark preference (the row's default).
        const COLORREF base = COLORREF(uisettings::ThemeBaseColour());
        inputs.textOnLight = GetProfileInt(u"Colors", u"TD", 0x121212);
        inputs.textOnDark = GetProfileInt(u"Colors", u"TL", 0xFFFFFF);
        inputs.accent = GetProfileInt(u"Colors", u"F", int(kNoThemeColor));
        QLOG_LINE(CString(u"Colours: base ") + Hex(base), 0);
        WORD hue, lightness, saturation;
        RgbToHls(base, hue, lightness, saturation);
        int themeMode = kColorThemeCustom;
        COLORREF custom = base;
        // Black and greys below lightness 35 select the dark theme. A coloured base that dark
        // stays a custom theme but is raised to 35: lightness 20 becomes 35 with the same hue and
        // saturation. Pure white selects the white theme.
        if (base == 0 || (saturation == 0 && lightness < 35)) {
            themeMode = kColorThemeDark;
        } else if (base == 0xFFFFFF) {
            themeMode = kColorThemeWhite;
        } else if (lightness < 35) {
            custom = HlsToRgb(hue, 35, saturation);
        }
        SetColorThemeMode(themeMode);
        // Has to run before the switches are copied into the inputs below.
        ReadThemeSwitches(themeMode);
        inputs.base = EnsureColorContrast(custom);
        // Looked up with the adjusted base, not the stored one, so a base that had to be moved is
        // matched by its new value.
        inputs.themeRow = FindColorTheme(inputs.base);
        inputs.oew = m_bOEW;
        inputs.oeb = m_bOEB;
        inputs.oec = m_bOEC;
        inputs.oecb = m_bOECB;
        mode = themeMode == kColorThemeDark    ? FlatPaletteMode::Dark
             : themeMode == kColorThemeWhite ? FlatPaletteMode::White
                                               : FlatPaletteMode::Custom;
    }
    // The order matters: FillSystemDependentEntries reads the category background and bar texts of
    // the palette, and the custom overrides come last so that they replace palette values instead
    // of being overwritten.
    FillFlatPalette(*this, mode, inputs);
    FillControlColorSet(*this, mode, inputs);
    FillSystemDependentEntries(highContrast);
    if (!highContrast && useCustomColors)
        ApplyCustomOverrides();

    // The tooltips: the palette's list colours, the framework's bar colours in white.
    m_ToolTipParams = CMFCToolTipInfo();
    m_ToolTipParams.m_bDrawIcon = FALSE;
    m_ToolTipParams.m_bDrawDescription = TRUE;
    m_ToolTipParams.m_bRoundedCorners = FALSE;
    m_ToolTipParams.m_bBoldLabel = TRUE;
    m_ToolTipParams.m_bDrawSeparator = FALSE;
    // High contrast and the white theme take system colours; dark and custom themes take the list
    // colours, which the palette has to hold by now.
    if (highContrast) {
        m_ToolTipParams.m_clrFill = GetSysColor(COLOR_INFOBK);
        m_ToolTipParams.m_clrText = GetSysColor(COLOR_INFOTEXT);
        m_ToolTipParams.m_clrBorder = GetSysColor(COLOR_WINDOWFRAME);
    } else if (mode == FlatPaletteMode::White) {
        m_ToolTipParams.m_clrFill = GetSysColor(COLOR_BTNFACE);
        m_ToolTipParams.m_clrText = GetSysColor(COLOR_BTNTEXT);
        m_ToolTipParams.m_clrBorder = GetSysColor(COLOR_BTNSHADOW);
    } else {
        m_ToolTipParams.m_clrFill = m_clrListBackground;
        m_ToolTipParams.m_clrText = m_clrListText;
        m_ToolTipParams.m_clrBorder = m_clrListBorder;
    }
    // The same colour at both ends gives a plain fill.
    m_ToolTipParams.m_clrFillGradient = m_ToolTipParams.m_clrFill;
    m_bToolTipParams = TRUE;
    // The standard controls' tooltips take the same colours.
    SetToolTipThemeColors(ToolTipColors{m_ToolTipParams.m_clrFill, m_ToolTipParams.m_clrText, m_ToolTipParams.m_clrBorder});
    // The message boxes: the dialog bars' colours and the themed controls' buttons where the dialog
    // bars follow a dark or custom theme; the system's look otherwise.
    if (!highContrast && mode != FlatPaletteMode::White && inputs.oew && inputs.oeb) {
        const ControlColorSet& c = m_controlColors;
        SetMessageBoxThemeColors(MessageBoxColors{m_clrDialogBarBackground, m_clrDialogBarText, c.window, c.face,
                                                  c.faceHot, c.facePressed, c.buttonFrame, c.buttonFrameActive,
                                                  c.buttonText, c.editBackground, c.editText});
        // The plain check and radio boxes and the fields' frames, as the themed check boxes draw theirs.
        SetThemePartColors(ThemePartColors{c.editBackground, c.editBackgroundDisabled, c.frame, c.frameDisabled,
                                           c.frameHot, c.focusFrame, c.checkFrame, c.checkTextDisabled, c.editText,
                                           c.editTextDisabled});
        SetScrollBarThemeColors(ScrollBarThemeColors{m_clrDialogBarBackground, m_clrDialogBarText});
    }
    // The pop-up menus (the tray's, the context menus) in the palette's menu colours under a dark or
    // custom theme; the white theme keeps their own light look.
    if (!highContrast && mode != FlatPaletteMode::White)
        SetPopupMenuColors(PopupMenuColors{m_clrMenuBackground, m_clrMenuBorder, m_clrMenuHighlight, m_clrMenuText,
                                           m_clrMenuTextHighlighted, m_clrMenuTextDisabled,
                                           MixColors(m_clrMenuText, m_clrMenuBackground, 30), m_clrMenuSeparator,
                                           m_clrMenuText});
    m_bFlatActive = TRUE;

    // Set before RebuildDrawingObjects, which picks the check glyph by it.
    m_bDarkWindow = IsDarkColor(highContrast ? GetSysColor(COLOR_WINDOW) : m_clrCalBackground);
    CMenuImages::SetColor(CMenuImages::ImageBlack, highContrast ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(38, 38, 38));
    RebuildDrawingObjects();
    ComputeScrollBarLook(highContrast);
    // Set last and cleared by ResetColors, so it is on only when the whole set has been computed.
    m_bColorsReady = TRUE;
}

// Fills the entries that follow the system colours rather than the theme's base: buttons, ribbon
// borders and menu bar. The palette must be filled before, because the menu bar takes its
// background and, on a dark theme, its texts from it.
void CVLMFCVisualManagerFlat::FillSystemDependentEntries(bool highContrast)
{
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // White windows with black text count as the standard colours and get fixed shades; with other
    // system colours the shades are derived from the selection colour.
    const bool classic = GetSysColor(COLOR_WINDOW) == kWhite && GetSysColor(COLOR_WINDOWTEXT) == 0;
    if (highContrast) {
        m_clrButtonPressed = m_clrButtonHotBorder = highlight;
        m_clrButtonTextDisabled = GetSysColor(COLOR_GRAYTEXT);
    } else {
        m_clrButtonPressed = m_clrButtonHotBorder = classic ? RGB(146, 192, 224) : HighlightMovedBy56();
        m_clrButtonTextDisabled = classic ? RGB(149, 149, 149) : GetSysColor(COLOR_GRAYTEXT);
    }
    m_clrButtonHot = m_clrButtonChecked = highlight;
    m_clrButtonText = m_clrButtonTextHot = GetSysColor(COLOR_WINDOWTEXT);
    m_clrItemBackgroundNonFlatSelected = m_clrItemBackgroundNonFlatHot = highlight;
    m_clrRibbonHotBorder = highlight;
    m_clrRibbonPressedBorder = highContrast ? highlight : HighlightMovedBy56();
    m_clrQatPopupBackground = GetSysColor(COLOR_BTNFACE);
    // One colour in all places of the array, so the menu bar shows no gradient.
    std::fill(std::begin(m_clrMenuBarBackground), std::end(m_clrMenuBarBackground), m_clrCategoryBackground);
    if (highContrast) {
        m_clrMenuBarText = GetSysColor(COLOR_MENUTEXT);
        m_clrMenuBarTextHighlighted = GetSysColor(COLOR_HIGHLIGHTTEXT);
        m_clrMenuBarTextDisabled = GetSysColor(COLOR_GRAYTEXT);
    } else if (IsDarkColor(m_clrCategoryBackground)) {
        // Black menu-bar and tab texts would vanish on a dark theme's bars: they take the bar texts.
        m_clrMenuBarText = m_clrMenuBarTextHighlighted = m_clrBarText;
        m_clrMenuBarTextDisabled = m_clrBarTextDisabled;
    } else {
        m_clrMenuBarText = m_clrMenuBarTextHighlighted = RGB(0, 0, 0);
        m_clrMenuBarTextDisabled = RGB(152, 152, 152);
    }
}

// Lays the user's own colours over the finished palette. A key that is missing reads as
// kNoThemeColor and leaves its entry alone.
void CVLMFCVisualManagerFlat::ApplyCustomOverrides()
{
    const LPCWSTR section = u"Colors\\Custom";
    auto read = [section](LPCWSTR key) { return COLORREF(GetProfileInt(section, key, int(kNoThemeColor))); };
    auto set = [](COLORREF value) { return value != kNoThemeColor; };
    auto contrast = [](COLORREF background) { return IsDarkColor(background) ? kWhite : RGB(0, 0, 0); };
    const COLORREF tf = read(u"TF"), tb = read(u"TB"), tt = read(u"TT"), cwtt = read(u"CWTT"), chtt = read(u"CHTT");
    const COLORREF tsb = read(u"TSB"), tst = read(u"TST"), lb = read(u"LB"), lt = read(u"LT");
    const COLORREF rsb = read(u"RSB"), rst = read(u"RST");
    if (set(tf))
        m_clrCalTF = tf;
    // A background given without its text gets black or white, whichever contrasts: a dark "TB"
    // without "TT" gives white text. A text given alone goes onto the palette's background. The
    // pairs "TSB"/"TST" and "LB"/"LT" below work the same way.
    if (set(tb)) {
        m_clrCalTB = tb;
        m_clrCalTT = set(tt) ? tt : contrast(tb);
    } else if (set(tt)) {
        m_clrCalTT = tt;
    }
    if (set(cwtt))
        m_clrCalCWTT = cwtt;
    if (set(chtt))
        m_clrCalCHTT = chtt;
    if (set(tsb)) {
        m_clrCalTSB = tsb;
        m_clrCalTST = set(tst) ? tst : contrast(tsb);
    } else if (set(tst)) {
        m_clrCalTST = tst;
    }
    if (set(lb)) {
        m_clrCalLB = lb;
        m_clrCalLT = set(lt) ? lt : contrast(lb);
    } else if (set(lt)) {
        m_clrCalLT = lt;
    }
    // Here both colours are required; one alone is ignored. The focused selection takes "RSB" as
    // it is, the unfocused one and the hot row take shades of it by -20 and -40, and "RST" is the
    // text for selected and hot rows.
    if (set(rsb) && set(rst)) {
        m_clrReportSelectionFocused = rsb;
        m_clrReportSelection = ShadeAwayFromSide(rsb, -20);
        m_clrReportHotRow = ShadeAwayFromSide(rsb, -40);
        m_clrReportSelectedText = m_clrReportHotRowText = rst;
    }
}

// Makes the pens, brushes and fonts from the current palette. Each pen and brush is deleted before
// it is created again, so that its old handle is freed. ResetColors must have run before, as it
// empties the fonts.
void CVLMFCVisualManagerFlat::RebuildDrawingObjects()
{
    m_penMenuSeparator.DeleteObject();
    m_penMenuSeparator.CreatePen(PS_SOLID, 1, m_clrMenuSeparator);
    m_penButtonSeparator.DeleteObject();
    m_penButtonSeparator.CreatePen(PS_SOLID, 1, m_clrButtonSeparator);
    m_brMenuBackground.DeleteObject();
    m_brMenuBackground.CreateSolidBrush(m_clrMenuBackground);
    m_brMenuLabel.DeleteObject();
    m_brMenuLabel.CreateSolidBrush(m_clrMenuLabelBackground);
    m_penBlack.DeleteObject();
    m_penBlack.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_penWhite.DeleteObject();
    m_penWhite.CreatePen(PS_SOLID, 1, kWhite);
    // The negative height asks for a character height rather than a cell height: a menu check 15
    // pixels high gives -14.
    if (!m_fontMarlett.GetSafeHandle())
        m_fontMarlett.Attach(CreateFontW(-(GetSystemMetrics(SM_CYMENUCHECK) - 1), 0, 0, 0, FW_BOLD, 0, 0, 0,
                                         SYMBOL_CHARSET, 0, 0, 6, 0, u"Marlett"));
    // The caption font: the platform's interface font, which is what window captions use here.
    LOGFONTW caption{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(caption), &caption))
        m_fontCaption.Attach(CreateFontIndirectW(&caption));
    // The check glyph of menus and check boxes by the screen's DPI and the window's lightness.
    const int dpi = GetScreenDpiY();
    // Added to the glyph id: the light-window glyph comes first, the dark-window one follows. At
    // 144 DPI on a dark window the result is 531 + 1 = 532 at 16 x 12; 120 DPI still uses the
    // smallest pair.
    const UINT light = m_bDarkWindow ? 1 : 0;
    if (dpi < 144) {
        m_sizeCheckGlyph = {11, 9};
        m_nCheckGlyphId = 529 + light;
    } else if (dpi < 192) {
        m_sizeCheckGlyph = {16, 12};
        m_nCheckGlyphId = 531 + light;
    } else {
        m_sizeCheckGlyph = {22, 16};
        m_nCheckGlyphId = 533 + light;
    }
    // Not scaled: this size is the same at each DPI.
    m_sizeCheckIcon = {11, 9};
}

BOOL CVLMFCVisualManagerFlat::GetToolTipInfo(CMFCToolTipInfo& params, UINT type)
{
    // Until the first OnUpdateSystemColors has run, the framework's answer is used. Afterwards the
    // type is ignored and all tooltips share one look.
    if (m_bFlatActive && m_bToolTipParams) {
        params = m_ToolTipParams;
        return TRUE;
    }
    return CMFCVisualManager::GetToolTipInfo(params, type);
}

int CVLMFCVisualManagerFlat::GetSmartDockingTheme()
{
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // Gives 1 on screens of 8 bits per pixel or fewer and in high contrast, otherwise 2.
    return bits <= 8 || IsHighContrastColors() ? 1 : 2;
}

COLORREF CVLMFCVisualManagerFlat::RibbonCategoryColorToRGB(int categoryColor)
{
    // Only category colour 2 has a colour here; the others get 0xFFFFFFFF, which is no RGB value.
    if (categoryColor != 2)
        return 0xFFFFFFFF;
    if (IsHighContrastColors() || GetDeviceColorCount(FALSE) <= 256)
        return GetSysColor(COLOR_ACTIVECAPTION);
    return m_clrContextCaption;
}

COLORREF CVLMFCVisualManagerFlat::GetBarBackgroundColor()
{
    return m_clrBarBackgroundReturned;
}

COLORREF CVLMFCVisualManagerFlat::GetPaneBackgroundColor()
{
    return m_clrListBackground;
}

COLORREF CVLMFCVisualManagerFlat::GetPaneTextColor()
{
    return m_clrListText;
}

BOOL CVLMFCVisualManagerFlat::IsPaneGradient()
{
    // Equal ends mean a plain background, so the gradient is reported only when the palette gives
    // two different colours.
    return m_clrListBackground != m_clrListGradientBottom;
}

void CVLMFCVisualManagerFlat::GetPaneGradientColors(COLORREF& top, COLORREF& bottom)
{
    top = m_clrListBackground;
    bottom = m_clrListGradientBottom;
}

// Flat items use the theme's list colours, the others the entries taken from the system colours.
// Selection is tested before hot, so an item in both states looks selected.
COLORREF CVLMFCVisualManagerFlat::GetItemBackgroundColor(BOOL flat, UINT state)
{
    if (flat) {
        if (state & CDIS_SELECTED)
            return m_clrItemSelected;
        if (state & CDIS_HOT)
            return m_clrItemHot;
        return GetPaneBackgroundColor();
    }
    if (state & CDIS_SELECTED)
        return m_clrItemBackgroundNonFlatSelected;
    if (state & CDIS_HOT)
        return m_clrItemBackgroundNonFlatHot;
    return GetSysColor(COLOR_WINDOW);
}

COLORREF CVLMFCVisualManagerFlat::GetItemTextColor(BOOL flat, UINT state)
{
    if (flat) {
        // Disabled is tested first, so a disabled item keeps its grey text even when selected or
        // hot.
        if (state & CDIS_DISABLED)
            return m_clrListTextDisabled;
        if (state & (CDIS_SELECTED | CDIS_HOT))
            return m_clrListSelectedOrHotText;
        return GetPaneTextColor();
    }
    if (state & CDIS_DISABLED)
        return GetSysColor(COLOR_GRAYTEXT);
    if ((state & (CDIS_SELECTED | CDIS_HOT)) && !IsHighContrastColors())
        return GetSysColor(COLOR_HIGHLIGHTTEXT);
    return GetSysColor(COLOR_WINDOWTEXT);
}

// Copies the palette's entries unchanged, so a caller that keeps them has to ask again after a
// colour change.
void CVLMFCVisualManagerFlat::GetSectionColors(COLORREF& c1, COLORREF& c2, COLORREF& c3, COLORREF& c4, COLORREF& c5,
                                               COLORREF& c6)
{
    c1 = m_clrSection1;
    c2 = m_clrSection2;
    c3 = m_clrSection3;
    c4 = m_clrSection4;
    c5 = m_clrSection5;
    c6 = m_clrSection6;
}

void CVLMFCVisualManagerFlat::GetPageButtonColors(COLORREF& text, COLORREF& color2, COLORREF& pressedText,
                                                  COLORREF& hotText)
{
    text = m_clrPageButtonText;
    color2 = m_clrPageButton2;
    pressedText = m_clrPageButtonTextPressed;
    hotText = m_clrPageButtonTextHot;
}
