/*
 * Computes the flat visual manager's colours for one of four modes: white, dark, high contrast or
 * custom. A table holds one row per entry with a value for each mode; FillFlatPalette walks it in
 * order, then overrides two calendar markers and fills the dialog bar colours. FillControlColorSet
 * must run after it, because it derives its colours from the finished m_clrChecked and
 * m_clrDialogBarBackground. Only the custom mode computes its table colours from the theme's base
 * and text colours; the other columns are fixed values or system colours looked up during the
 * fill.
 */
#include "ui/extensions/FlatPaletteRules.h"

#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"

namespace {

// What a custom rule sees: the inputs and the entries filled before it.
struct Ctx {
    // Z is the theme's base colour and T the text colour that goes with it. TD and TL are the
    // theme's texts for a light and a dark ground, kept besides T because the pane selection's
    // text is chosen by the darkness of the selection, which may differ from that of the base.
    COLORREF Z, T, TD, TL;
    bool D;
    // A reference to the palette being filled, not a copy, so a custom rule sees the entries
    // written earlier in the same pass.
    const FlatPalette& p;
    // L(c, a / b): a on a dark base, b on a light one.
    COLORREF L(COLORREF c, int dark, int light) const { return AdjustColorLightness(D ? dark : light, c); }
    // Most callers pass opposite signs: LZ(78, -78) adjusts the base by 78 when it is dark and by
    // -78 when it is light.
    COLORREF LZ(int dark, int light) const { return L(Z, dark, light); }
    COLORREF LZ(int steps) const { return L(Z, steps, steps); }
    // Two adjustments in a row: the base goes by -35 first, the shade that m_clrActiveTab and
    // m_clrCategoryBackground use in the custom mode, and the result by the given step. The choice
    // between dark and light still follows the base, not the intermediate colour.
    COLORREF L35(int dark, int light) const { return L(LZ(-35), dark, light); }
    COLORREF LT(int dark, int light) const { return L(T, dark, light); }
    COLORREF Grey() const { return LT(-95, 65); } // the disabled and grey texts
    COLORREF Contrast() const { return D ? RGB(255, 255, 255) : RGB(0, 0, 0); }
};

using CustomRule = COLORREF (*)(const Ctx&);

// A fixed colour or a system colour of the white, dark and high-contrast columns.
constexpr COLORREF SysBit = 0x20000000;
// Tags a system colour index so that it can stand in a constant table: SYS(COLOR_HIGHLIGHT) is
// 0x2000000D. RGB values have a top byte of 0 and NONE has 0xFF, so neither can be mistaken for a
// tagged index.
constexpr COLORREF SYS(int index) { return SysBit | COLORREF(index); }
constexpr COLORREF G(int v) { return RGB(v, v, v); }
constexpr COLORREF NONE = kNoPaletteColor;
constexpr COLORREF MARK = kPaletteResetMarker;

// Looks system colours up at each fill rather than when the table is built, so a fill after a
// change of the system's scheme takes the new colours. Fixed colours, NONE and MARK pass through
// unchanged.
COLORREF Resolve(COLORREF value)
{
    // The whole top byte is compared, not just the tag bit: NONE (0xFF000000) has that bit set
    // too, and a plain bit test would turn it into the system colour of index 0.
    return (value & 0xFF000000) == SysBit ? GetSysColor(int(value & 0xFF)) : value;
}

// One palette entry and its value in each mode. The custom column is a function because it depends
// on the theme's inputs. Its result is stored without Resolve, so a custom rule must call
// GetSysColor itself; a SYS value returned from it would land in the palette still tagged.
struct Rule {
    COLORREF FlatPalette::*entry;
    COLORREF white;
    CustomRule custom;
    COLORREF dark;
    COLORREF highContrast;
};

// Wraps an expression in a lambda without captures, which converts to the plain function pointer
// of the row. The expression reaches the inputs through the parameter name c. A comma outside
// parentheses would split the macro's argument.
#define C(expr) [](const Ctx& c) -> COLORREF { return expr; }
#define E(name) &FlatPalette::name

const COLORREF kBlue = RGB(42, 141, 212);
// Shared by many rows of the white column, so that selected, hovered and pressed items look alike
// across ribbon, menus, tables and panes. Changing one of them changes all those rows.
const COLORREF kSel = RGB(177, 214, 240), kHot = RGB(205, 230, 247), kHotFrame = RGB(146, 192, 224);

// Rows run from top to bottom, and the order matters in the custom mode: m_clrCalLT reads
// m_clrCalLB, m_clrCardBackground reads m_clrReportBackground, m_clrCardBackground2 reads
// m_clrCategoryBackground and m_clrPaneSelectionText reads m_clrPaneSelection. Each of these must
// stay below the row it reads, or it works from the value left by the reset or an earlier fill.
// The columns are white, custom, dark and high contrast, in the order of Rule's fields. Entries
// without a row, such as m_clrMenuBarText, are not touched by the table.
const Rule kRules[] = {
    // Frame, ribbon and buttons.
    {E(m_clrBorder), G(171), C(c.LZ(78, -78)), RGB(68, 68, 71), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrBorderLight), G(191), C(c.LZ(78, -78)), RGB(120, 120, 123), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrBarBackground), G(250), C(c.LZ(-15)), G(29), SYS(COLOR_WINDOW)},
    {E(m_clrActiveTab), G(250), C(c.LZ(-35)), G(9), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCategoryBackground), G(250), C(c.LZ(-35)), G(9), SYS(COLOR_WINDOW)},
    {E(m_clrBarText), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrBarTextHighlighted), G(0), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrBarTextDisabled), G(152), C(c.Grey()), G(149), SYS(COLOR_GRAYTEXT)},
    {E(m_clrContextCaption), RGB(254, 234, 224), C(c.L35(64, -64)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrContextTab), RGB(255, 162, 111), C(c.LZ(-35)), G(9), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrContextText), RGB(253, 88, 0), C(c.Contrast()), G(255), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrAppButton), RGB(0, 115, 200), C(RGB(0, 115, 200)), RGB(0, 115, 200), SYS(COLOR_BTNFACE)},
    {E(m_clrAppButtonPressed), RGB(0, 78, 200), C(RGB(0, 78, 200)), RGB(0, 78, 200), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrAppButtonHot), RGB(40, 140, 210), C(RGB(40, 140, 210)), RGB(40, 140, 210), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrAppButtonText), G(255), C(G(255)), G(255), SYS(COLOR_BTNTEXT)},
    {E(m_clrAppButtonTextHot), G(255), C(G(255)), G(255), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrHighlightBorder), kHotFrame, C(c.L35(56, -56)), RGB(68, 68, 71), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrHighlight), kHot, C(c.L35(64, -64)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrPressed), kHotFrame, C(c.L35(56, -56)), RGB(68, 68, 71), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrChecked), kSel, C(c.L35(44, -44)), RGB(55, 55, 58), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrPanelButtonHot), kHot, C(c.L35(64, -64)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrPanelButtonPressed), kHotFrame, C(c.L35(56, -56)), RGB(68, 68, 71), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrBarText2), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrBarTextLight), G(0), C(c.LT(15, -15)), G(245), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrBarText3), G(0), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrTabText), G(38), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrTabTextActive), G(38), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrTabTextDisabled), G(149), C(c.Grey()), G(149), SYS(COLOR_GRAYTEXT)},
    {E(m_clrPanelText), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrPanelTextHighlighted), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrPanelCaptionText), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrPanelCaptionTextHighlighted), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrEditBackground), G(255), C(c.L35(44, -44)), G(55), SYS(COLOR_WINDOW)},
    {E(m_clrEditBackgroundDisabled), G(240), C(c.LZ(-35)), G(9), SYS(COLOR_WINDOW)},
    {E(m_clrEditBackgroundHighlighted), G(255), C(c.L35(44, -44)), G(55), SYS(COLOR_WINDOW)},
    {E(m_clrEditBackgroundCopy), G(255), C(c.L35(44, -44)), G(55), SYS(COLOR_WINDOW)},
    {E(m_clrEditBorder), G(171), C(c.LZ(78, -78)), RGB(68, 68, 71), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrEditBorderDisabled), G(191), C(c.LZ(78, -78)), RGB(120, 120, 123), SYS(COLOR_WINDOWFRAME)},
    // High contrast: the accent, not the highlighted text's colour, which is the window colour the edit
    // is filled with (a hovered edit would lose its frame).
    {E(m_clrEditBorderHighlighted), kHotFrame, C(c.L35(56, -56)), RGB(68, 68, 71), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrEditBorderDropped), kHotFrame, C(c.L35(56, -56)), RGB(68, 68, 71), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrEditSelection), SYS(COLOR_HIGHLIGHT), C(GetSysColor(COLOR_HIGHLIGHT)), SYS(COLOR_HIGHLIGHT), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrEditText), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrEditTextDisabled), G(109), C(G(127)), G(127), SYS(COLOR_GRAYTEXT)},
    {E(m_clrContextPanelText), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrContextPanelTextHighlighted), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrBarBackgroundReturned), G(250), C(c.LZ(-15)), G(29), SYS(COLOR_WINDOW)},
    // Menus, tool bars, status bar and item states.
    {E(m_clrMenuBorder), G(198), C(c.Contrast()), G(255), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrMenuBackground), G(255), C(c.Z), G(35), SYS(COLOR_WINDOW)},
    {E(m_clrMenuLabelBackground), RGB(243, 247, 252), C(c.LZ(8, -8)), G(54), SYS(COLOR_WINDOW)},
    {E(m_clrMenuShade1), G(255), C(c.LZ(60, -60)), G(99), SYS(COLOR_WINDOW)},
    {E(m_clrMenuShade2), G(255), C(c.LZ(60, -60)), G(99), SYS(COLOR_WINDOW)},
    {E(m_clrMenuSeparator), G(197), C(c.LZ(60, -60)), G(99), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrMenuShade3), G(245), C(c.LZ(60, -60)), G(99), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrButtonSeparator), G(171), C(c.LZ(78, -78)), RGB(68, 68, 71), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrCheckedDisabledBorder), G(191), C(c.LZ(78, -78)), RGB(120, 120, 123), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrMenuHighlightBorder), NONE, C(NONE), NONE, NONE},
    {E(m_clrMenuHighlight), kHot, C(c.LZ(38, -38)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrMenuText), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrMenuTextHighlighted), G(0), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrMenuTextDisabled), G(149), C(c.Grey()), G(149), SYS(COLOR_GRAYTEXT)},
    {E(m_clrStatusText), G(0), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrStatusTextDisabled), G(152), C(c.Grey()), G(149), SYS(COLOR_GRAYTEXT)},
    {E(m_clrStatusTextExtended), G(152), C(c.Grey()), G(149), SYS(COLOR_GRAYTEXT)},
    {E(m_clrStatusBackground), G(250), C(c.LZ(-15)), G(29), SYS(COLOR_WINDOW)},
    {E(m_clrSection1), G(250), C(c.LZ(-35)), G(9), SYS(COLOR_WINDOW)},
    {E(m_clrSection2), G(250), C(c.LZ(-35)), G(9), SYS(COLOR_WINDOW)},
    {E(m_clrSection3), G(250), C(c.LZ(-35)), G(9), SYS(COLOR_WINDOW)},
    {E(m_clrSection4), kSel, C(c.L35(44, -44)), RGB(55, 55, 58), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrSection6), kHotFrame, C(c.L35(56, -56)), RGB(68, 68, 71), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrSection5), kHot, C(c.L35(64, -64)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrPageButtonText), G(120), C(c.T), RGB(162, 161, 161), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrPageButton2), kBlue, C(c.LT(15, -15)), G(245), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrPageButtonTextHot), RGB(0, 102, 204), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrPageButtonTextPressed), RGB(0, 102, 204), C(G(255)), G(255), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrItemSelected), kSel, C(c.LZ(47, -47)), RGB(55, 55, 58), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrItemText), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrItemHot), kHot, C(c.LZ(27, -27)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrViewContrast), G(128), C(c.D ? LightenColor(127, c.Z) : DarkenColor(127, c.Z)), G(145), SYS(COLOR_WINDOWTEXT)},
    // Calendar views.
    {E(m_clrCalGrid), G(215), C(c.LZ(31, -31)), RGB(68, 68, 71), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrCalBackground), G(255), C(c.Z), G(35), SYS(COLOR_WINDOW)},
    {E(m_clrCalText), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrCalHeader), G(220), C(c.LZ(5, -5)), G(40), SYS(COLOR_BTNFACE)},
    {E(m_clrCalHeaderText), G(102), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrCalCHTT), kBlue, C(c.T), G(230), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalDarkLine), G(147), C(c.LZ(31, -31)), RGB(68, 68, 71), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrCalAltBackground), G(245), C(c.LZ(7, -7)), G(42), SYS(COLOR_WINDOW)},
    {E(m_clrCalAltText), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrCalTF), kBlue, C(c.T), G(230), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalTB), NONE, C(NONE), NONE, NONE},
    {E(m_clrCalCWTT), kBlue, C(c.T), G(230), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalTT), kBlue, C(c.T), G(230), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalLB), RGB(51, 153, 255), C(c.LZ(27, -27)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalLT), G(255), C(IsDarkColor(c.p.m_clrCalLB) ? G(255) : G(0)), G(255), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrCalTSB), NONE, C(NONE), NONE, SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalTST), G(255), C(G(255)), G(0), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrCalAltBackground2), G(245), C(c.LZ(7, -7)), G(42), SYS(COLOR_WINDOW)},
    {E(m_clrCalGridCopy), G(215), C(c.LZ(31, -31)), RGB(68, 68, 71), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrCalBackgroundCopy), G(255), C(c.Z), G(35), SYS(COLOR_WINDOW)},
    {E(m_clrCalTextCopy), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrCalTTCopy), kBlue, C(c.T), G(230), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalMarker), kBlue, C(c.LZ(148, -148)), G(192), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalMarkerTheme1), kBlue, C(c.LZ(148, -148)), G(192), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCalMarkerTheme2), kBlue, C(c.LZ(148, -148)), G(192), SYS(COLOR_HIGHLIGHT)},
    // Tables and lists.
    {E(m_clrTableHeader), G(220), C(c.LZ(5, -5)), G(40), SYS(COLOR_BTNFACE)},
    {E(m_clrTableHeaderText), G(102), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrReportBackground), G(255), C(c.Z), G(35), SYS(COLOR_WINDOW)},
    {E(m_clrReportText), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrReportGrid), G(215), C(c.LZ(31, -31)), RGB(68, 68, 71), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrReportSelection), kSel, C(c.LZ(47, -47)), RGB(55, 55, 58), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrReportSelectionFocused), RGB(141, 193, 233), C(c.LZ(67, -67)), RGB(86, 86, 90), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrReportSelectedText), G(64), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrReportSelectionFrame), RGB(130, 188, 232), C(c.LZ(62, -62)), G(101), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrReportGroupRow), G(240), C(c.LZ(19, -19)), G(79), SYS(COLOR_WINDOW)},
    {E(m_clrReportGrayText), G(149), C(c.Grey()), G(149), SYS(COLOR_GRAYTEXT)},
    {E(m_clrReportHotRow), kHot, C(c.LZ(27, -27)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrReportHotRowText), G(38), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrReportSelectionFurther), kSel, C(c.LZ(81, -81)), G(121), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrCardBackground), G(248), C(LightenColor(7, c.p.m_clrReportBackground)), G(41), SYS(COLOR_WINDOW)},
    {E(m_clrCardText), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrCardFrame), G(215), C(c.LZ(136, -136)), G(180), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrCardBackground2), G(176), C(AdjustColorLightness(-20, c.p.m_clrCategoryBackground)), G(234), SYS(COLOR_BTNHIGHLIGHT)},
    {E(m_clrCardText2), G(255), C(c.LZ(-22)), RGB(48, 49, 50), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrText1), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrText2), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrText3), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrListText), G(38), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrListBackground), G(250), C(c.LZ(-15)), G(29), SYS(COLOR_WINDOW)},
    {E(m_clrListGradientBottom), G(235), C(c.LZ(-15)), G(29), SYS(COLOR_WINDOW)},
    {E(m_clrListBorder), G(191), C(c.LZ(78, -78)), RGB(120, 120, 123), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrListSelection), kSel, C(c.LZ(47, -47)), RGB(55, 55, 58), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrListSelectedText), G(64), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrListSelectionFrame), RGB(130, 188, 232), C(c.LZ(62, -62)), G(101), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrListHotRow), kHot, C(c.LZ(27, -27)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrListSelectedOrHotText), G(38), C(c.T), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrListSelectionFurther), kSel, C(c.LZ(81, -81)), G(121), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrListTextDisabled), G(149), C(c.Grey()), G(149), SYS(COLOR_GRAYTEXT)},
    {E(m_clrPaneDivider), G(191), C(c.LZ(78, -78)), RGB(120, 120, 123), SYS(COLOR_WINDOWFRAME)},
    // Panes and dialog bars.
    {E(m_clrBlockAccent1), RGB(255, 162, 111), C(c.LZ(38, -38)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrBlockAccent2), kBlue, C(c.LZ(38, -38)), RGB(75, 75, 78), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrBlockFrame), RGB(171, 173, 179), C(c.LZ(38, -38)), RGB(75, 75, 78), SYS(COLOR_WINDOWFRAME)},
    {E(m_clrBlockBackground), G(255), C(c.LZ(19, -19)), RGB(55, 55, 58), SYS(COLOR_WINDOW)},
    // The dark theme's search field stays dark while focused or holding text (a light grey field with
    // black text stood out of the dark pane): a step lighter when focused, light text on both.
    {E(m_clrBlockBackground2), G(255), C(c.LZ(-16)), RGB(66, 66, 70), SYS(COLOR_WINDOW)},
    {E(m_clrBlockBackground3), G(255), C(c.LZ(-16)), RGB(55, 55, 58), SYS(COLOR_WINDOW)},
    {E(m_clrBlockText), G(0), C(c.T), G(230), SYS(COLOR_GRAYTEXT)},
    {E(m_clrBlockContrastText1), G(0), C(c.Contrast()), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrBlockContrastText2), G(0), C(c.Contrast()), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrDetailsBackground), SYS(COLOR_BTNFACE), C(c.LZ(-15)), G(29), SYS(COLOR_WINDOW)},
    {E(m_clrDetailsGrayText), SYS(COLOR_GRAYTEXT), C(GetSysColor(COLOR_GRAYTEXT)), G(149), SYS(COLOR_GRAYTEXT)},
    {E(m_clrDetailsBackground2), SYS(COLOR_BTNFACE), C(c.LZ(-15)), G(29), SYS(COLOR_WINDOW)},
    {E(m_clrDetailsText), SYS(COLOR_BTNTEXT), C(c.T), G(230), SYS(COLOR_WINDOWTEXT)},
    {E(m_clrPaneHeader), G(220), C(c.LZ(38, -38)), G(40), SYS(COLOR_BTNFACE)},
    {E(m_clrPaneHeaderText), G(102), C(c.T), G(230), SYS(COLOR_BTNTEXT)},
    {E(m_clrPaneSelection), kSel, C(c.LZ(47, -47)), RGB(55, 55, 58), SYS(COLOR_HIGHLIGHT)},
    {E(m_clrPaneSelectionText), G(38), C(IsDarkColor(c.p.m_clrPaneSelection) ? c.TL : c.TD), G(230), SYS(COLOR_HIGHLIGHTTEXT)},
    {E(m_clrTFCopy), kBlue, C(c.T), G(230), SYS(COLOR_HIGHLIGHT)},
    // Drawn scroll bars: only the custom and dark themes give them colours.
    {E(m_clrScrollChannel), NONE, C(c.LZ(-8, 8)), G(27), MARK},
    {E(m_clrScrollThumb), NONE, C(c.LZ(42, -42)), G(80), MARK},
    {E(m_clrScrollArrowHot), NONE, C(c.LZ(23, -23)), G(59), MARK},
    {E(m_clrScrollThumbHot), NONE, C(c.LZ(86, -86)), G(126), MARK},
    {E(m_clrScrollArrowPressed), NONE, C(c.LZ(127, -127)), G(170), MARK},
    {E(m_clrScrollThumbPressed), NONE, C(c.LZ(127, -127)), G(170), MARK},
    {E(m_clrScrollGlyph), NONE, C(c.LZ(64, -64)), G(103), MARK},
    {E(m_clrScrollGlyphPressed), NONE, C(c.LZ(-11, 11)), G(23), MARK},
    {E(m_clrScrollGlyphDisabled), NONE, C(c.LZ(27, -27)), G(64), MARK},
};

#undef C
#undef E

// Dialog bars and the link colour follow the OEW and OEB switches.
void FillDialogBars(FlatPalette& p, FlatPaletteMode mode, const FlatThemeInputs& in, const Ctx& c)
{
    // Both switches are needed. With either one off, the custom and dark modes fall back to the
    // system's dialog colours, while the white and high-contrast modes use those in any case.
    const bool themed = in.oew && in.oeb;
    const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_WINDOWTEXT),
                   grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF linkLight = kBlue, linkDark = RGB(153, 217, 234);
    switch (mode) {
    case FlatPaletteMode::White:
        p.m_clrDialogBarBackground = face;
        p.m_clrDialogBarText = text;
        p.m_clrDialogBarGrayText = grey;
        p.m_clrLink = linkLight;
        break;
    case FlatPaletteMode::HighContrast:
        p.m_clrDialogBarBackground = face;
        p.m_clrDialogBarText = text;
        p.m_clrDialogBarGrayText = grey;
        // High contrast takes a system text colour for links, because a fixed blue need not stand
        // out from a background the user has chosen.
        p.m_clrLink = GetSysColor(COLOR_BTNTEXT);
        break;
    case FlatPaletteMode::Custom:
        p.m_clrDialogBarBackground = themed ? c.Z : face;
        p.m_clrDialogBarText = themed ? c.T : text;
        p.m_clrDialogBarGrayText = themed ? c.Grey() : grey;
        // The link is chosen by the ground it is drawn on. Without theming that is the system's
        // face colour, which can be light although the theme's base is dark, so the test uses the
        // background stored just above.
        p.m_clrLink = IsDarkColor(themed ? c.Z : p.m_clrDialogBarBackground) ? linkDark : linkLight;
        break;
    case FlatPaletteMode::Dark:
        p.m_clrDialogBarBackground = themed ? G(35) : face;
        p.m_clrDialogBarText = themed ? G(230) : text;
        p.m_clrDialogBarGrayText = themed ? G(149) : grey;
        // The themed ground is the fixed dark grey 35 and needs no test; the system's face colour
        // can be either, so it is tested.
        p.m_clrLink = themed ? linkDark : (IsDarkColor(p.m_clrDialogBarBackground) ? linkDark : linkLight);
        break;
    }
}

// Grey means no saturation, whatever the lightness. The hue and lightness are fetched only because
// the conversion returns all three.
bool IsGrey(COLORREF color)
{
    WORD hue, lightness, saturation;
    RgbToHls(color, hue, lightness, saturation);
    return saturation == 0;
}

// Chooses the text by the darkness of the base: a dark base takes textOnDark, a light one
// textOnLight. The initializer follows the order of Ctx's fields, and the first four share a type,
// so swapping two of them would compile without complaint. The result refers to the palette and
// must not outlive it.
Ctx MakeCtx(const FlatPalette& palette, const FlatThemeInputs& in)
{
    const bool dark = IsDarkColor(in.base);
    return Ctx{in.base, dark ? in.textOnDark : in.textOnLight, in.textOnLight, in.textOnDark, dark, palette};
}

} // namespace

// Marks the entries as not computed by walking the structure as a run of COLORREF values, from
// m_clrBorder up to the control colour set. This relies on m_clrBorder staying first,
// m_controlColors staying last, and everything between them being a COLORREF or an array of them;
// a member of another type would be overwritten with the marker.
void ResetFlatPalette(FlatPalette& palette)
{
    COLORREF* first = &palette.m_clrBorder;
    COLORREF* end = reinterpret_cast<COLORREF*>(&palette.m_controlColors);
    for (COLORREF* entry = first; entry != end; ++entry)
        *entry = kPaletteResetMarker;
    // The control set is zeroed instead of marked, so its inForce reads 0 until the set is filled
    // again.
    palette.m_controlColors = ControlColorSet{};
}

void FillFlatPalette(FlatPalette& palette, FlatPaletteMode mode, const FlatThemeInputs& inputs)
{
    // Built once before the loop: the base and text colours stay the same for all rows, while the
    // palette reference lets later rows see what earlier ones stored.
    const Ctx c = MakeCtx(palette, inputs);
    for (const Rule& rule : kRules) {
        COLORREF value = 0;
        switch (mode) {
        case FlatPaletteMode::White: value = Resolve(rule.white); break;
        case FlatPaletteMode::Dark: value = Resolve(rule.dark); break;
        case FlatPaletteMode::HighContrast: value = Resolve(rule.highContrast); break;
        case FlatPaletteMode::Custom: value = rule.custom(c); break;
        }
        // The dot in rule.entry binds tighter than the member-pointer operator, so this writes the
        // palette's member that the row points to.
        palette.*rule.entry = value;
    }
    // The calendar markers take the second colour of the base's theme row.
    if (mode != FlatPaletteMode::HighContrast && inputs.themeRow && inputs.themeRow->secondColor != kNoThemeColor)
        palette.m_clrCalMarkerTheme1 = palette.m_clrCalMarkerTheme2 = inputs.themeRow->secondColor;
    // Sets m_clrDialogBarBackground, which FillControlColorSet reads as the ground for its last
    // two colours.
    FillDialogBars(palette, mode, inputs, c);
}

// Works in layers: clear the set, fill it for the custom or dark mode, derive further2 and
// further3, then let the switches replace parts of it. With oew, oec and oecb on, the themed
// colours stand. With only oecb off, fields and lists take system colours. With oew or oec off,
// entries get the marker that tells windows not to use them. The last two cases exclude each
// other.
void FillControlColorSet(FlatPalette& palette, FlatPaletteMode mode, const FlatThemeInputs& in)
{
    ControlColorSet& s = palette.m_controlColors;
    // Cleared before the mode is tested, so the white and high-contrast modes leave the whole set
    // at 0 and nothing survives from an earlier theme.
    s = ControlColorSet{};
    if (mode != FlatPaletteMode::Custom && mode != FlatPaletteMode::Dark)
        return;
    const Ctx c = MakeCtx(palette, in);
    const COLORREF bar = palette.m_clrDialogBarBackground;
    // Judged on the dialog bar's background and not on the base: with oew or oeb off, the bar has
    // the system's face colour and may be light under a dark theme.
    const bool barDark = IsDarkColor(bar);
    if (mode == FlatPaletteMode::Custom) {
        // The first source that has a colour wins: the theme row's accent, then the input's own.
        // Without either, the accent is derived from m_clrChecked, by -80 on a light base and by
        // 120 on a dark one. A dark grey base gets a fixed blue instead, since changing only the
        // lightness of a grey gives another grey.
        const COLORREF accent = in.themeRow && in.themeRow->accent != kNoThemeColor ? in.themeRow->accent
                              : in.accent != kNoThemeColor                          ? in.accent
                              : !c.D                                                 ? AdjustColorLightness(-80, palette.m_clrChecked)
                              : IsGrey(c.Z)                                          ? RGB(16, 161, 222)
                                  : AdjustColorLightness(120, palette.m_clrChecked);
        s.inForce = 1;
        s.window = s.windowDisabled = s.pressed = c.LZ(-9);
        s.selection = GetSysColor(COLOR_HIGHLIGHT);
        s.focusFrame = accent;
        // The frame colours form a chain: frameHot is adjusted from frame, and frameUnread from
        // frameHot. The order must stay, because the set was just cleared and an early read would
        // start from black. On a dark base the steps are 56, 60 and 85, on a light one the same
        // with a minus sign.
        s.frame = c.L(c.LZ(-35), 56, -56);
        s.frameDisabled = c.Grey();
        s.frameHot = c.L(s.frame, 60, -60);
        s.frameUnread = c.L(s.frameHot, 85, -85);
        s.text = c.T;
        s.textDisabled = c.Grey();
        s.selectionText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        // The same kind of chain for faces: faceHot starts from face and facePressed from faceHot,
        // so changing the first step shifts all three.
        s.face = s.faceDisabled = c.L(c.LZ(-15), -5, 5);
        s.faceHot = c.L(s.face, 17, -17);
        s.facePressed = c.L(s.faceHot, 31, -31);
        s.buttonFrameActive = accent;
        s.buttonFrame = s.buttonFrameUnread = c.L(c.LZ(-35), 56, -56);
        s.buttonFrameDisabled = c.Grey();
        s.buttonFrameHot = c.L(s.buttonFrame, 60, -60);
        s.buttonText = s.buttonTextPressed = c.T;
        s.buttonTextDisabled = c.Grey();
        // Normally the text colour. If the theme pairs a dark base with a dark text, the text is
        // adjusted by 40 first, as the frame would otherwise be hard to see.
        s.checkFrame = c.D && IsDarkColor(c.T) ? AdjustColorLightness(40, c.T) : c.T;
        s.checkUnread = AdjustColorLightness(169, c.Z);
        s.checkText = c.T;
        s.checkTextDisabled = c.Grey();
        // The same shade as window above, so edit fields and other control areas match.
        s.editBackground = s.editBackgroundDisabled = c.LZ(-9);
        s.editText = c.T;
        s.editTextDisabled = s.further1 = c.Grey();
    } else {
        // Stays 0 in the dark mode although the colours below are filled, so a colour other than 0
        // does not tell that the set is in force; only this field does.
        s.inForce = 0;
        s.window = s.windowDisabled = s.pressed = G(25);
        s.selection = GetSysColor(COLOR_HIGHLIGHT);
        s.focusFrame = s.buttonFrameActive = RGB(16, 161, 222);
        s.frame = G(125);
        s.frameDisabled = G(149);
        s.frameHot = G(214);
        s.frameUnread = G(168);
        s.text = G(230);
        s.textDisabled = G(149);
        s.selectionText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        s.face = s.faceDisabled = G(77);
        s.faceHot = G(94);
        s.facePressed = G(124);
        s.buttonFrame = s.buttonFrameUnread = G(141);
        s.buttonFrameDisabled = G(149);
        s.buttonFrameHot = G(255);
        s.buttonText = s.buttonTextPressed = G(230);
        s.buttonTextDisabled = G(149);
        s.checkFrame = s.checkUnread = G(230);
        s.checkText = G(230);
        s.checkTextDisabled = G(149);
        s.editBackground = s.editBackgroundDisabled = G(25);
        s.editText = G(230);
        s.editTextDisabled = s.further1 = G(149);
    }
    // Derived from the dialog bar's background, with the sign chosen by that bar's darkness: 96
    // and 36 on a dark bar, -96 and -36 on a light one. The dark mode replaces both with fixed
    // greys just below, so these values last only in the custom mode.
    s.further2 = AdjustColorLightness(barDark ? 96 : -96, bar);
    s.further3 = AdjustColorLightness(barDark ? 36 : -36, bar);
    if (mode == FlatPaletteMode::Dark) {
        s.further2 = G(120);
        s.further3 = G(160);
    }

    // The system's look for edit fields. further1 belongs here because both modes give it the same
    // colour as the disabled edit text.
    auto plainEdits = [&] {
        s.editBackground = GetSysColor(COLOR_WINDOW);
        s.editBackgroundDisabled = GetSysColor(COLOR_BTNFACE);
        s.editText = GetSysColor(COLOR_WINDOWTEXT);
        s.editTextDisabled = GetSysColor(COLOR_GRAYTEXT);
        s.further1 = GetSysColor(COLOR_GRAYTEXT);
    };
    if (in.oew && in.oec && !in.oecb) {
        // Themed control colours without themed buttons: fields and lists keep the system's look.
        s.window = s.windowDisabled = s.pressed = GetSysColor(COLOR_WINDOW);
        // Set together with the window colour: a theme's light text on the system's window
        // background could be unreadable.
        s.text = GetSysColor(COLOR_WINDOWTEXT);
        s.textDisabled = GetSysColor(COLOR_GRAYTEXT);
        s.selection = GetSysColor(COLOR_HIGHLIGHT);
        s.selectionText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        plainEdits();
    }
    // Reached with oew or oec off. The custom mode marks the whole set, while the dark mode marks
    // only the colours of fields, lists and texts.
    if (!in.oew || !in.oec) {
        if (mode == FlatPaletteMode::Custom) {
            COLORREF* first = &s.window;
            // 35 is the number of colours from window to further3, that is the 36 fields of the
            // set less inForce, which keeps its 1. A colour added to the set needs this count
            // raised along with the size check in the header.
            for (COLORREF* entry = first; entry != first + 35; ++entry)
                *entry = kControlColorMarker;
            // Computed again because the loop has just overwritten both with the marker. They
            // follow the dialog bar and not the control theme, so they remain usable with the
            // switches off.
            s.further2 = AdjustColorLightness(barDark ? 96 : -96, bar);
            s.further3 = AdjustColorLightness(barDark ? 36 : -36, bar);
        } else {
            if (!in.oec)
                plainEdits();
            // Frames, faces and button colours are not in this list and keep their dark greys, for
            // example face at 77 and buttonFrame at 141.
            for (COLORREF* entry : {&s.window, &s.windowDisabled, &s.pressed, &s.text, &s.textDisabled, &s.selection,
                                    &s.selectionText, &s.checkText, &s.checkTextDisabled, &s.editBackground,
                                    &s.editBackgroundDisabled, &s.editText, &s.editTextDisabled, &s.further1})
                *entry = kControlColorMarker;
        }
    }
}
