// The flat look of every themed part. Colours come from the system colours, so a high-contrast or
// changed colour set restyles the controls with the rest of the program; boxes and fields take a
// colour theme's own colours while it hands them over.
#include "controls/Themes.h"

#include "controls/TreeExpander.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/SystemColors.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <mutex>
#include <string>

enum class ThemeClass { Button, ComboBox, Edit, Tab, TreeView, Window };

// What a theme handle points to. The kind alone decides which drawing function and which text
// colours apply; the handle carries no window and no state.
struct ThemeData {
    ThemeClass kind;
};

namespace {
// Read by OpenThemeData and IsThemeActive only. Drawing through a handle already held, or opened
// with OpenControlTheme, goes on while this is false.
std::atomic<bool> g_active{true};
// Guards g_partColors, which has several fields and could otherwise be read half replaced.
// PartColors returns a copy, so the lock is not held while drawing.
std::mutex g_partColorsLock;
ThemePartColors g_partColors;

// The theme's colours of boxes and fields, or none (field CLR_NONE) for the system's.
ThemePartColors PartColors()
{
    std::lock_guard<std::mutex> hold(g_partColorsLock);
    return g_partColors;
}

// Runs in step with g_names: the index of a matching name picks the entry here. A new class needs
// an entry at the same place in both, and a case in DrawThemeBackground.
ThemeData g_themes[] = {{ThemeClass::Button}, {ThemeClass::ComboBox}, {ThemeClass::Edit},
                        {ThemeClass::Tab},    {ThemeClass::TreeView}, {ThemeClass::Window}};
const char16_t* const g_names[] = {u"BUTTON", u"COMBOBOX", u"EDIT", u"TAB", u"TREEVIEW", u"WINDOW"};

// Compares one code unit at a time and then requires both texts to end together, so "tab" matches
// "TAB" but "TABS" does not.
bool SameIgnoringCase(const std::u16string& a, const char16_t* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towupper(wint_t(a[i])) != std::towupper(wint_t(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// a moved toward b by percent.
COLORREF Mix(COLORREF a, COLORREF b, int percent) { return MixColors(a, b, percent); }
// Single colours of a set may be left at CLR_NONE even when the set as a whole is in use; this
// supplies a substitute for them.
COLORREF PartOr(COLORREF color, COLORREF fallback) { return color != CLR_NONE ? color : fallback; }

COLORREF Sys(int index) { return GetSysColor(index); }

void Fill(HDC dc, const RECT& r, COLORREF c) { FillSolid(dc, r, c); }

void Frame(HDC dc, const RECT& r, COLORREF c) { FrameSolid(dc, r, c); }

void Box(HDC dc, const RECT& r, COLORREF face, COLORREF edge) { FillFramed(dc, r, face, edge); }

// The state's place in a group of four: 0 normal, 1 hot, 2 pressed, 3 disabled.
int Phase(int state) { return (std::max(state, 1) - 1) % 4; }

// Borders of fields and boxes: grey, the accent when hot or focused.
COLORREF FieldEdge(int phase) { return phase == 3 ? Mix(Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), 50) : phase ? Sys(COLOR_HIGHLIGHT) : Mix(Sys(COLOR_WINDOWTEXT), Sys(COLOR_WINDOW), 55); }

void PushButton(HDC dc, const RECT& r, int state)
{
    // The resting face lies halfway between the dialog and window colours. Hot and pressed move it
    // 10 and 22 percent toward the accent, so the steps follow any system colour set.
    COLORREF base = Mix(Sys(COLOR_BTNFACE), Sys(COLOR_WINDOW), 50);
    switch (state) {
    case PBS_HOT: Box(dc, r, Mix(base, Sys(COLOR_HIGHLIGHT), 10), Mix(Sys(COLOR_BTNSHADOW), Sys(COLOR_HIGHLIGHT), 60)); break;
    case PBS_PRESSED: Box(dc, r, Mix(base, Sys(COLOR_HIGHLIGHT), 22), Sys(COLOR_HIGHLIGHT)); break;
    case PBS_DISABLED: Box(dc, r, Sys(COLOR_BTNFACE), Mix(Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), 50)); break;
    case PBS_DEFAULTED: {
        Box(dc, r, base, Sys(COLOR_HIGHLIGHT));
        // The default button gets a second, paler frame one pixel inside the accent edge, which
        // makes its border look thicker without changing its size.
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        Frame(dc, inner, Mix(base, Sys(COLOR_HIGHLIGHT), 35));
        break;
    }
    // The normal state and unknown values both end here, so an odd state still draws a usable
    // button.
    default: Box(dc, r, base, Sys(COLOR_BTNSHADOW)); break;
    }
}

// A square (or circle) of the rectangle's smaller side, centred.
RECT Square(const RECT& r)
{
    int side = std::min(RectWidth(r), RectHeight(r));
    // In a rectangle of 20 by 13 the side is 13 and the left edge moves in by (20 - 13) / 2 = 3;
    // an odd pixel left over falls on the right or bottom.
    RECT s{r.left + (RectWidth(r) - side) / 2, r.top + (RectHeight(r) - side) / 2, 0, 0};
    s.right = s.left + side;
    s.bottom = s.top + side;
    return s;
}

// A box in the theme's colours: the field's colour inside, the frame lit while hot or pressed, the
// check mark, dot or mixed square in the mark colour.
struct ThemedBox {
    COLORREF face, edge, mark;
};

ThemedBox ThemedBoxColors(const ThemePartColors& c, int phase, bool marked)
{
    // Disabled overrides everything, marked or not. After that pressed comes before hot, and a
    // marked box at rest already wears the hot frame, so hovering does not change it further.
    if (phase == 3)
        return {c.fieldDisabled, c.frameDisabled, c.markDisabled};
    const COLORREF edge = phase == 2 ? c.frameActive : phase == 1 || marked ? c.frameHot : c.frame;
    return {c.field, edge, c.mark};
}

void CheckBox(HDC dc, const RECT& r, int state)
{
    RECT s = Square(r);
    // The states come in groups of four, so the place within the group is the same for unchecked,
    // checked and mixed: state 7 gives (7 - 1) % 4 = 2, pressed.
    int phase = Phase(state);
    bool checked = state >= CBS_CHECKEDNORMAL && state < CBS_MIXEDNORMAL, mixed = state >= CBS_MIXEDNORMAL;
    // One copy serves the whole box, so face, edge and mark belong to the same set even if another
    // thread replaces the colours meanwhile.
    const ThemePartColors themed = PartColors();
    if (themed.field != CLR_NONE) {
        const ThemedBox box = ThemedBoxColors(themed, phase, checked || mixed);
        Box(dc, s, box.face, box.edge);
        if (checked)
            DrawCheckMarkGlyph(dc, s, box.face, box.mark);
        if (mixed) {
            // The mixed square is inset by three tenths of the side and at least 3 pixels: a side
            // of 20 gives 6 and leaves a square of 8.
            int inset = std::max(3, RectWidth(s) * 3 / 10);
            Fill(dc, RECT{s.left + inset, s.top + inset, s.right - inset, s.bottom - inset}, box.mark);
        }
        return;
    }
    // Each phase darkens the accent by 12 percent, so hot gives 12 and pressed 24. Disabled has
    // its own grey and does not reach the multiplication.
    COLORREF accent = phase == 3 ? Mix(Sys(COLOR_GRAYTEXT), Sys(COLOR_BTNFACE), 30)
                                 : Mix(Sys(COLOR_HIGHLIGHT), RGB(0, 0, 0), phase * 12);
    if (checked) {
        Box(dc, s, accent, accent);
        DrawCheckMarkGlyph(dc, s, accent, Sys(COLOR_HIGHLIGHTTEXT));
        return;
    }
    // The same phase number tints the empty face, by 8 percent when hot and 16 when pressed.
    COLORREF face = phase == 3 ? Sys(COLOR_BTNFACE) : Mix(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), phase * 8);
    Box(dc, s, face, mixed ? accent : FieldEdge(phase));
    if (mixed) {
        int inset = std::max(3, RectWidth(s) * 3 / 10);
        RECT dot{s.left + inset, s.top + inset, s.right - inset, s.bottom - inset};
        Fill(dc, dot, accent);
    }
}

void RadioButton(HDC dc, const RECT& r, int state)
{
    RECT s = Square(r);
    int phase = Phase(state);
    bool checked = state >= RBS_CHECKEDNORMAL;
    // The system's colours are worked out first and replaced as a group below when a colour theme
    // supplies its own, so the drawing that follows is shared.
    COLORREF accent = phase == 3 ? Mix(Sys(COLOR_GRAYTEXT), Sys(COLOR_BTNFACE), 30)
                                 : Mix(Sys(COLOR_HIGHLIGHT), RGB(0, 0, 0), phase * 12);
    COLORREF face = phase == 3 ? Sys(COLOR_BTNFACE) : Mix(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), phase * 8);
    COLORREF edge = checked ? accent : FieldEdge(phase);
    const ThemePartColors themed = PartColors();
    if (themed.field != CLR_NONE) {
        const ThemedBox box = ThemedBoxColors(themed, phase, checked);
        face = box.face;
        edge = box.edge;
        accent = box.mark;
    }
    HBRUSH brush = CreateSolidBrush(face);
    HPEN pen = CreatePen(PS_SOLID, 1, edge);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Ellipse(dc, s.left, s.top, s.right, s.bottom);
    if (checked) {
        HBRUSH dot = CreateSolidBrush(accent);
        SelectObject(dc, dot);
        SelectObject(dc, GetStockObject(NULL_PEN));
        // Without a pen GDI draws an ellipse one pixel smaller to the right and bottom, hence the
        // + 1 on those sides. For a side of 13 the inset is 4 and the dot covers pixels 4 to 8,
        // with 4 free on each side.
        int inset = RectWidth(s) / 4 + 1;
        Ellipse(dc, s.left + inset, s.top + inset, s.right - inset + 1, s.bottom - inset + 1);
        // The dot brush must leave the DC before it is deleted, because GDI does not delete an
        // object that is still selected.
        SelectObject(dc, brush);
        DeleteObject(dot);
    }
    // The caller's brush and pen go back first, which frees the two made here for deletion;
    // skipping this would leak them on every paint.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void Chevron(HDC dc, const RECT& r, COLORREF ink)
{
    DrawChevron(dc, r, ChevronDirection::Down, ink);
}

HRESULT DrawButtonPart(HDC dc, int part, int state, const RECT& r)
{
    switch (part) {
    case BP_PUSHBUTTON: PushButton(dc, r, state); return S_OK;
    case BP_CHECKBOX: CheckBox(dc, r, state); return S_OK;
    case BP_RADIOBUTTON: RadioButton(dc, r, state); return S_OK;
    // A disabled group box moves its frame 60 percent toward the dialog face instead of 30, so it
    // fades but stays visible.
    case BP_GROUPBOX: Frame(dc, r, Mix(Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), state == GBS_DISABLED ? 60 : 30)); return S_OK;
    default: return E_INVALIDARG;
    }
}

HRESULT DrawEditPart(HDC dc, int part, int state, const RECT& r)
{
    if (part != EP_EDITTEXT)
        return E_INVALIDARG;
    // A read-only field shares the grey face of a disabled one but keeps the normal frame, which
    // sets the two apart.
    bool grey = state == ETS_DISABLED || state == ETS_READONLY;
    const bool lit = state == ETS_FOCUSED || state == ETS_HOT;
    const ThemePartColors themed = PartColors();
    if (themed.field != CLR_NONE) {
        Box(dc, r, grey ? themed.fieldDisabled : themed.field,
            lit ? themed.frameActive : state == ETS_DISABLED ? themed.frameDisabled : themed.frame);
        return S_OK;
    }
    COLORREF edge = lit ? Sys(COLOR_HIGHLIGHT) : FieldEdge(state == ETS_DISABLED ? 3 : 0);
    Box(dc, r, grey ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW), edge);
    return S_OK;
}

HRESULT DrawThemedComboPart(HDC dc, int part, int state, const RECT& r, const ThemePartColors& c)
{
    const bool disabled = state == CBXS_DISABLED;
    const bool lit = state == CBXS_HOT || state == CBXS_PRESSED;
    switch (part) {
    case CP_BORDER:
        Box(dc, r, disabled ? c.fieldDisabled : c.field, lit ? c.frameActive : disabled ? c.frameDisabled : c.frame);
        return S_OK;
    case CP_DROPDOWNBUTTON: {
        // The arrow prefers the text colours so that it matches the text in the box, and falls
        // back to the mark colours when the theme gives none.
        const COLORREF ink = disabled ? PartOr(c.textDisabled, c.markDisabled) : PartOr(c.text, c.mark);
        // The button paints a background only when hot or pressed; otherwise whatever lies beneath
        // stays visible behind the arrow.
        if (lit)
            Fill(dc, r, Mix(c.field, ink, state == CBXS_HOT ? 10 : 22));
        Chevron(dc, r, ink);
        return S_OK;
    }
    default: return E_INVALIDARG;
    }
}

HRESULT DrawComboPart(HDC dc, int part, int state, const RECT& r)
{
    // The field colour is the switch for the whole set: unless it is CLR_NONE, both combo parts
    // are drawn from the theme's colours.
    if (const ThemePartColors themed = PartColors(); themed.field != CLR_NONE)
        return DrawThemedComboPart(dc, part, state, r, themed);
    switch (part) {
    case CP_BORDER:
        Box(dc, r, state == CBXS_DISABLED ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW),
            state == CBXS_HOT || state == CBXS_PRESSED ? Sys(COLOR_HIGHLIGHT) : FieldEdge(state == CBXS_DISABLED ? 3 : 0));
        return S_OK;
    case CP_DROPDOWNBUTTON:
        if (state == CBXS_HOT || state == CBXS_PRESSED)
            Fill(dc, r, Mix(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), state == CBXS_HOT ? 10 : 22));
        Chevron(dc, r, state == CBXS_DISABLED ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_BTNTEXT));
        return S_OK;
    default: return E_INVALIDARG;
    }
}

HRESULT DrawTabPart(HDC dc, int part, int state, const RECT& r)
{
    switch (part) {
    case TABP_BODY: Fill(dc, r, Sys(COLOR_WINDOW)); return S_OK;
    // The pane takes the dialog colour so the pages (dialogs) sit in it seamlessly.
    case TABP_PANE: Box(dc, r, Sys(COLOR_BTNFACE), Mix(Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), 25)); return S_OK;
    case TABP_TABITEM: {
        // States 2 and 3 are TIS_HOT and TIS_SELECTED. The others, disabled included, get the
        // plain face. The accent bar is 2 pixels high as in the tab control's FillThemedTab, and
        // the two should stay alike.
        Fill(dc, r, state == 2 ? Mix(Sys(COLOR_BTNFACE), Sys(COLOR_HIGHLIGHT), 10) : Sys(COLOR_BTNFACE));
        if (state == 3) {
            RECT bar{r.left, r.bottom - 2, r.right, r.bottom};
            Fill(dc, bar, Sys(COLOR_HIGHLIGHT));
        }
        return S_OK;
    }
    default: return E_INVALIDARG;
    }
}

HRESULT DrawTreePart(HDC dc, int part, int state, const RECT& r)
{
    if (part == TVP_TREEITEM) {
        // Any state but 2 takes the stronger tint of 25 percent, so only hovering is drawn
        // faintly.
        Fill(dc, r, Mix(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), state == 2 ? 10 : 25));
        return S_OK;
    }
    if (part != TVP_GLYPH)
        return E_INVALIDARG;
    DrawTreeExpander(dc, r, state == GLPS_OPENED, Mix(Sys(COLOR_WINDOWTEXT), Sys(COLOR_WINDOW), 40));
    return S_OK;
}
} // namespace

// The window is not consulted; a null result while themes are switched off tells callers to draw
// without one.
HTHEME OpenThemeData(HWND, LPCWSTR classList) { return g_active ? OpenControlTheme(classList) : nullptr; }

// Goes through a list separated by semicolons and returns the first known name, so
// "Other;TreeView" finds the tree view entry. It does not look at g_active, so controls that open
// their theme here keep the flat look.
HTHEME OpenControlTheme(LPCWSTR classList)
{
    if (!classList)
        return nullptr;
    std::u16string list(classList);
    size_t start = 0;
    // The test allows start to equal the size: a list ending in a semicolon then yields one empty
    // name, which matches nothing, and the loop ends.
    while (start <= list.size()) {
        size_t end = list.find(u';', start);
        std::u16string name = list.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        for (size_t i = 0; i < std::size(g_names); ++i)
            if (SameIgnoringCase(name, g_names[i]))
                return &g_themes[i];
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return nullptr;
}

// Handles point into the static g_themes table, so there is nothing to release, and a closed
// handle still points to a valid entry.
HRESULT CloseThemeData(HTHEME theme) { return theme ? S_OK : E_INVALIDARG; }

namespace {
// A field's part while a colour theme colours the fields, else the system's colour.
COLORREF FieldPartOrSystem(COLORREF part, int system)
{
    // Both tests are needed: the field colour says whether a theme is in use, and the single part
    // may still be unset and then falls back to the system.
    return PartColors().field != CLR_NONE && part != CLR_NONE ? part : Sys(system);
}
} // namespace

COLORREF ThemeFieldTextColor(bool enabled)
{
    const ThemePartColors themed = PartColors();
    return FieldPartOrSystem(enabled ? themed.text : themed.textDisabled, enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
}

COLORREF ThemeFieldColor(bool enabled)
{
    const ThemePartColors themed = PartColors();
    return FieldPartOrSystem(enabled ? themed.field : themed.fieldDisabled, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
}

void SetThemePartColors(const ThemePartColors& colors)
{
    // The set is replaced as a whole. Nothing is repainted here, so windows show the new colours
    // only when they are next drawn.
    std::lock_guard<std::mutex> hold(g_partColorsLock);
    g_partColors = colors;
}

ThemePartColors GetThemePartColors() { return PartColors(); }

BOOL IsThemeActive() { return g_active ? TRUE : FALSE; }

void SetThemeActive(BOOL active) { g_active = active != FALSE; }

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    if (!theme || !dc || !rect)
        return E_INVALIDARG;
    // Saving the DC lets the clip below be undone in one step and also drops what a part changes
    // in the DC, whichever case ran.
    int saved = SaveDC(dc);
    // The clip narrows the region the DC already has and cannot widen it, so drawing stays within
    // the area being painted.
    if (clip)
        IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    // Stays in force for a window part other than the dialog, where nothing is drawn; the other
    // classes report unknown parts themselves.
    HRESULT hr = E_INVALIDARG;
    switch (theme->kind) {
    case ThemeClass::Button: hr = DrawButtonPart(dc, part, state, *rect); break;
    case ThemeClass::Edit: hr = DrawEditPart(dc, part, state, *rect); break;
    case ThemeClass::ComboBox: hr = DrawComboPart(dc, part, state, *rect); break;
    case ThemeClass::Tab: hr = DrawTabPart(dc, part, state, *rect); break;
    case ThemeClass::TreeView: hr = DrawTreePart(dc, part, state, *rect); break;
    case ThemeClass::Window:
        if (part == WP_DIALOG) {
            Fill(dc, *rect, Sys(COLOR_BTNFACE));
            hr = S_OK;
        }
        break;
    }
    RestoreDC(dc, saved);
    return hr;
}

COLORREF ThemeTextColor(HTHEME theme, int part, int state)
{
    if (!theme)
        return Sys(COLOR_WINDOWTEXT);
    switch (theme->kind) {
    case ThemeClass::Button:
        // Phase finds the disabled state of check boxes and radio buttons in each group of four,
        // whether marked or not, so the label greys in every case.
        if ((part == BP_PUSHBUTTON && state == PBS_DISABLED) || (part == BP_GROUPBOX && state == GBS_DISABLED) ||
            ((part == BP_CHECKBOX || part == BP_RADIOBUTTON) && Phase(state) == 3))
            return Sys(COLOR_GRAYTEXT);
        return Sys(COLOR_BTNTEXT);
    case ThemeClass::Edit:
        // Read-only text keeps the normal ink, as it is still meant to be read; only disabled text
        // and the cue banner go grey.
        return state == ETS_DISABLED || state == ETS_CUEBANNER ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_WINDOWTEXT);
    case ThemeClass::ComboBox:
        return state == CBXS_DISABLED ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_WINDOWTEXT);
    default:
        return Sys(COLOR_WINDOWTEXT);
    }
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD format, DWORD,
                      const RECT* rect)
{
    if (!theme || !dc || !text || !rect)
        return E_INVALIDARG;
    // DrawTextW takes a rectangle it may write to, for example with DT_CALCRECT, so it works on a
    // copy and the caller's stays as it was.
    RECT r = *rect;
    COLORREF oldColor = SetTextColor(dc, ThemeTextColor(theme, part, state));
    // Transparent mode keeps the part's background visible behind the letters. The font is
    // whichever the caller has selected, and mode and colour are put back afterwards.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, length, &r, UINT(format));
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    return S_OK;
}
