// Themes: the visual styles the controls and the program draw through (OpenThemeData,
// DrawThemeBackground, DrawThemeText, IsThemeActive), with the platform's part and state numbers.
// Every part is drawn in one flat look: 1-pixel borders from the system colours, COLOR_HIGHLIGHT for
// focus, selection and checks, hot and pressed tints, no bevels; boxes and fields take a colour theme's
// colours while one is set (SetThemePartColors). Keeping the look here alone lets a
// visual manager restyle every control in one place.
#pragma once

#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"
#include "platform/window/MessageCore.h"

struct ThemeData;
using HTHEME = ThemeData*;

// The theme of the first known class of a semicolon-separated list ("BUTTON", "COMBOBOX", "EDIT",
// "TAB", "TREEVIEW", "WINDOW", ignoring case); null for none or while themes are off.
QRVN_CONTROLS_EXPORT HTHEME OpenThemeData(HWND window, LPCWSTR classList);
QRVN_CONTROLS_EXPORT HRESULT CloseThemeData(HTHEME theme);
// The theme the controls themselves draw with: the same handles, also while themes are off, since
// the controls have no other look. Never closed.
QRVN_CONTROLS_EXPORT HTHEME OpenControlTheme(LPCWSTR className);
// Whether the controls draw through the themes (true unless switched off).
QRVN_CONTROLS_EXPORT BOOL IsThemeActive();
// Switches the themes on or off for the whole process (for a classic look and for tests).
QRVN_CONTROLS_EXPORT void SetThemeActive(BOOL active);
// E_INVALIDARG for a null theme or a part the theme's class does not draw.
QRVN_CONTROLS_EXPORT HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
// The text in the part's colour for the state, with DrawText's format flags; flags2 unused (0).
QRVN_CONTROLS_EXPORT HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD format, DWORD flags2,
                      const RECT* rect);
// The colour a part's text takes in a state (what DrawThemeText uses).
QRVN_CONTROLS_EXPORT COLORREF ThemeTextColor(HTHEME theme, int part, int state);

// The colours of the check and radio boxes and of the edit fields' frames under a colour theme that
// colours its controls (the visual manager hands its theme's over for a dark or custom theme, as it
// does the dialogs'). While `field` is CLR_NONE, the default, those parts keep the system's colours;
// otherwise a box is the field's colour inside a frame, its check mark or dot in `mark`, and a field's
// frame lights up in `frameActive` while hot or focused.
struct QRVN_CONTROLS_EXPORT ThemePartColors {
    COLORREF field = CLR_NONE; // inside a box or a field
    COLORREF fieldDisabled = CLR_NONE;
    COLORREF frame = CLR_NONE;
    COLORREF frameDisabled = CLR_NONE;
    COLORREF frameHot = CLR_NONE;    // a box under the pointer
    COLORREF frameActive = CLR_NONE; // a pressed box, a hot or focused field
    COLORREF mark = CLR_NONE;        // the check mark, the radio dot, a mixed box's square
    COLORREF markDisabled = CLR_NONE;
    COLORREF text = CLR_NONE;         // a field's text (a combo box's choice, its arrow)
    COLORREF textDisabled = CLR_NONE;
};
QRVN_CONTROLS_EXPORT void SetThemePartColors(const ThemePartColors& colors);
QRVN_CONTROLS_EXPORT ThemePartColors GetThemePartColors();
// A field's text (a combo box's choice, a date picker's date): the colour theme's while one is set,
// else the system's window text (grey text when disabled).
QRVN_CONTROLS_EXPORT COLORREF ThemeFieldTextColor(bool enabled);
// A field's inside: the colour theme's while one is set, else the system's window (face when disabled).
QRVN_CONTROLS_EXPORT COLORREF ThemeFieldColor(bool enabled);

// "BUTTON"
constexpr int BP_PUSHBUTTON = 1;
constexpr int BP_RADIOBUTTON = 2;
constexpr int BP_CHECKBOX = 3;
constexpr int BP_GROUPBOX = 4;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int PBS_DEFAULTED = 5;
constexpr int RBS_UNCHECKEDNORMAL = 1; // +1 hot, +2 pressed, +3 disabled; checked from 5
constexpr int RBS_CHECKEDNORMAL = 5;
constexpr int CBS_UNCHECKEDNORMAL = 1; // as the radio states; mixed from 9
constexpr int CBS_CHECKEDNORMAL = 5;
constexpr int CBS_MIXEDNORMAL = 9;
constexpr int GBS_NORMAL = 1;
constexpr int GBS_DISABLED = 2;
// "EDIT"
constexpr int EP_EDITTEXT = 1;
constexpr int ETS_NORMAL = 1;
constexpr int ETS_HOT = 2;
constexpr int ETS_SELECTED = 3;
constexpr int ETS_DISABLED = 4;
constexpr int ETS_FOCUSED = 5;
constexpr int ETS_READONLY = 6;
constexpr int ETS_CUEBANNER = 8;
// "COMBOBOX"
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int CP_BORDER = 4;
constexpr int CBXS_NORMAL = 1;
constexpr int CBXS_HOT = 2;
constexpr int CBXS_PRESSED = 3;
constexpr int CBXS_DISABLED = 4;
// "TAB"
constexpr int TABP_TABITEM = 1;
constexpr int TABP_PANE = 9;
constexpr int TABP_BODY = 10;
// "TREEVIEW"
constexpr int TVP_TREEITEM = 1;
constexpr int TVP_GLYPH = 2;
constexpr int GLPS_CLOSED = 1;
constexpr int GLPS_OPENED = 2;
// "WINDOW"
constexpr int WP_DIALOG = 29;
