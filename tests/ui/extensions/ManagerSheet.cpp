/*
 * Paints a fixed sheet of sample surfaces by calling the visual manager's drawing methods with
 * made-up rectangles and states. DrawManagerSheet fills the background, selects a font and runs
 * the section functions one after another, each with the same Sheet, which carries the device
 * context, the manager, the DPI and the text switch. Positions are written in units of 96 DPI and
 * scaled through Sheet, so the sections share one coordinate plan and keep clear of each other
 * only by their numbers. Where a drawing method returns a text colour, it has to be called before
 * the label is drawn. The ribbon objects serve only to carry rectangles and states to the manager.
 */
#include "ui/extensions/ManagerSheet.h"

#include "controls/FlatPaint.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonContextCaption.h"
#include "featurepack/CMFCRibbonEdit.h"
#include "featurepack/CMFCRibbonGalleryIcon.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonStatusBarPane.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowTypes.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBarDraw.h"

#include <array>

namespace {

// What every section function needs. It owns nothing: the device context and the manager belong to
// the caller of DrawManagerSheet and must outlive it.
struct Sheet {
    HDC dc;
    CVLMFCVisualManagerFlat& m;
    int dpi;
    bool text;
    // Scales a length from 96 DPI and rounds to the nearest pixel: 17 at 144 DPI is 25.5 and
    // becomes 26.
    int S(int n) const { return MulDiv(n, dpi, 96); }
    // Scales the edges and not the width and height, so that rectangles sharing an edge in units
    // still meet at any DPI. The width may differ by a pixel from S(w): at 120 DPI, x 10 and w 22
    // give the edges 13 and 40, thus 27, while S(22) is 28.
    RECT R(int x, int y, int w, int h) const { return RECT{S(x), S(y), S(x + w), S(y + h)}; }
    // Does nothing when the sheet is drawn without text, so the sections can call it without
    // asking first. Methods that draw a label themselves need their own check of the text switch,
    // as in Ribbon.
    void Text(const RECT& r, const char16_t* t, COLORREF color, UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE)
    {
        if (!text)
            return;
        // Colour and background mode are set at each call, so a label does not depend on what a
        // manager method left in the device context.
        SetTextColor(dc, color);
        SetBkMode(dc, TRANSPARENT);
        // DrawTextW wants a rectangle it may write to, and the caller's is const.
        RECT box = r;
        DrawTextW(dc, t, -1, &box, format);
    }
};

void Menu(Sheet& s)
{
    CVLMFCVisualManagerFlat& m = s.m;
    const RECT menu = s.R(10, 10, 190, 168);
    m.OnDrawMenuBorder(s.dc, menu);
    RECT inside = menu;
    // One pixel and not S(1), since the border is taken as one pixel wide at any DPI.
    InflateRect(&inside, -1, -1);
    // Background, separator, check cell and text offset all use this one width; they line up only
    // as long as they share it.
    const int gutter = s.S(26);
    m.OnFillPopupMenuBackground(s.dc, inside, gutter);
    const int itemH = s.S(22);
    int y = inside.top + s.S(2);
    // The kinds are 0 plain, 1 highlighted, 2 checked, 3 separator, and 4 for the second flag of
    // GetMenuItemTextColor. At 96 DPI the rows start at 13; four items of 22 and a separator of 7
    // put the label at 108.
    struct Item { const char16_t* text; int kind; } items[] = {
        {u"Open", 0}, {u"Save as\u2026", 1}, {u"Week numbers", 2}, {nullptr, 3}, {u"Print preview", 4}};
    for (const Item& item : items) {
        // The separator has a null text and its own height, so it must leave the loop body before
        // the row and its text are drawn.
        if (item.kind == 3) {
            m.OnDrawMenuSeparator(s.dc, RECT{inside.left, y, inside.right, y + s.S(7)}, gutter);
            y += s.S(7);
            continue;
        }
        RECT row{inside.left + s.S(2), y, inside.right - s.S(2), y + itemH};
        if (item.kind == 1)
            m.OnDrawMenuItemHighlight(s.dc, FALSE, row);
        // The row is already inset by S(2), so taking S(2) off the gutter makes the check cell end
        // exactly at the gutter's edge.
        if (item.kind == 2)
            m.OnDrawMenuCheck(s.dc, RECT{row.left, row.top, row.left + gutter - s.S(2), row.bottom}, FALSE);
        s.Text(RECT{inside.left + gutter + s.S(8), row.top, row.right, row.bottom}, item.text,
               m.GetMenuItemTextColor(item.kind == 1, item.kind == 4));
        y += itemH;
    }
    const RECT label{inside.left, y, inside.right, y + s.S(22)};
    // The label's band is drawn first because the call returns the colour for the text on it.
    const COLORREF labelText = m.OnDrawMenuLabel(s.dc, label);
    s.Text(RECT{label.left + s.S(8), label.top, label.right, label.bottom - s.S(2)}, u"Recent calendars", labelText);
    // Placed from the bottom of the menu and not from y, so it stays at the lower edge if items
    // are added.
    m.OnDrawMenuResizeBar(s.dc, RECT{inside.left, inside.bottom - s.S(12), inside.right, inside.bottom}, 1);
}

void ToolBar(Sheet& s)
{
    CVLMFCVisualManagerFlat& m = s.m;
    const RECT bar = s.R(215, 10, 295, 34);
    FillSolid(s.dc, bar, m.GetBarBackgroundColor());
    const char16_t* labels[] = {u"Day", u"Week", u"Month", u"List"};
    const int states[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}}; // normal, hot, pressed, checked
    for (int i = 0; i < 4; ++i) {
        // Buttons of 52 at a pitch of 56: the fourth runs from 387 to 439 and leaves room for the
        // separator at 444.
        const RECT b = s.R(219 + i * 56, 13, 52, 28);
        m.OnFillButtonInterior(s.dc, b, states[i][0], states[i][1], FALSE, TRUE);
        s.Text(b, labels[i], m.m_clrBarText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    m.OnDrawButtonSeparator(s.dc, s.R(444, 13, 4, 28), TRUE);
    const RECT combo = s.R(452, 15, 20, 24);
    m.OnDrawComboDropButton(s.dc, combo, FALSE, FALSE, TRUE, nullptr);
    // The arrow alone, without the button drawn just before it, so both can be compared.
    m.DrawComboArrow(s.dc, s.R(480, 15, 20, 24), m.m_clrBarText, FALSE);
}

void Tabs(Sheet& s)
{
    CVLMFCVisualManagerFlat& m = s.m;
    const RECT strip = s.R(215, 52, 295, 26);
    FillSolid(s.dc, strip, m.m_clrCategoryBackground);
    const char16_t* flat[] = {u"Home", u"View", u"Folder"};
    for (int i = 0; i < 3; ++i) {
        const RECT tab = s.R(219 + i * 62, 54, 58, 22);
        // The underline of the active tab, in the control colours' focus frame when those are in
        // force and in the system highlight colour otherwise. CheckMarks chooses its accent the
        // same way.
        if (i == 0)
            FillSolid(s.dc, RECT{tab.left, tab.bottom - s.S(2), tab.right, tab.bottom}, m.m_controlColors.inForce
                                                                                                 ? m.m_controlColors.focusFrame
                                                                                                 : GetSysColor(COLOR_HIGHLIGHT));
        m.OnDrawTab(s.dc, tab, flat[i], i == 0, FALSE, FALSE, 0xFFFFFFFF);
    }
    // Sloped tabs along the bottom: each clipped to its outline and framed along it.
    const RECT sloped = s.R(215, 82, 295, 24);
    FillSolid(s.dc, sloped, m.m_clrMenuBackground);
    FillSolid(s.dc, RECT{sloped.left, sloped.top, sloped.right, sloped.top + 1}, m.m_clrBorder);
    const char16_t* sheets[] = {u"Sheet 1", u"Sheet 2", u"Sheet 3"};
    for (int i = 0; i < 3; ++i) {
        // Tabs of 88 at a pitch of 80, so each overlaps its neighbour by 8 for the sloped edge.
        const RECT tab = s.R(219 + i * 80, 82, 88, 20);
        if (i == 1) {
            const int saved = SaveDC(s.dc);
            const int h = tab.bottom - tab.top;
            for (int y = tab.top; y < tab.bottom; ++y) {
                // Fills the active tab row by row, each ending further left to follow the slope.
                // At 96 DPI the tab ends at 387 and h is 20: the first row ends at 388, the last,
                // 19 rows down, at 388 - 19 * 21 / 20 = 369. The loop has no rows when h is 0, so
                // the division is not reached then.
                const int right = tab.right + 1 - (y - tab.top) * (h + 1) / h;
                FillSolid(s.dc, RECT{tab.left, y, right, y + 1}, m.m_clrChecked);
            }
            RestoreDC(s.dc, saved);
        }
        // Called after the fill, so that the frame and the text lie on top of it.
        m.OnDrawTab(s.dc, tab, sheets[i], i == 1, TRUE, TRUE, 0xFFFFFFFF);
    }
}

void CheckBoxes(Sheet& s)
{
    CVLMFCVisualManagerFlat& m = s.m;
    // State 0 is off, 1 on and 2 mixed; the hot, pressed and disabled samples all use the checked
    // box.
    const struct { int state; BOOL hot, pressed, enabled; const char16_t* label; } boxes[] = {
        {0, FALSE, FALSE, TRUE, u"Off"}, {1, FALSE, FALSE, TRUE, u"On"},   {2, FALSE, FALSE, TRUE, u"Mixed"},
        {1, TRUE, FALSE, TRUE, u"Hot"},  {1, TRUE, TRUE, TRUE, u"Pressed"}, {1, FALSE, FALSE, FALSE, u"Disabled"}};
    for (int i = 0; i < 6; ++i) {
        // Three to a row: the sixth, i = 5, falls in column 2 and row 1, at 411 and 140. Cell and
        // label take 94 of the 98 units of the pitch.
        const RECT cell = s.R(215 + (i % 3) * 98, 114 + (i / 3) * 26, 22, 22);
        m.OnDrawCheckBoxEx(s.dc, cell, boxes[i].state, boxes[i].hot, boxes[i].pressed, boxes[i].enabled);
        s.Text(RECT{cell.right + s.S(2), cell.top, cell.right + s.S(72), cell.bottom}, boxes[i].label,
               boxes[i].enabled ? m.m_clrMenuText : m.m_clrMenuTextDisabled);
    }
}

void PaneCaption(Sheet& s)
{
    CVLMFCVisualManagerFlat& m = s.m;
    const RECT pane = s.R(10, 190, 190, 60);
    m.OnFillPaneBackground(s.dc, pane);
    m.OnDrawPaneFrame(s.dc, pane, TRUE);
    // Lies one pixel inside the frame, so that the fill does not cover the frame drawn before it.
    const RECT caption{pane.left + 1, pane.top + 1, pane.right - 1, pane.top + s.S(22)};
    FillSolid(s.dc, caption, m.m_clrPaneHeader);
    s.Text(RECT{caption.left + s.S(6), caption.top, caption.right, caption.bottom}, u"Calendars", m.m_clrPaneHeaderText);
    const RECT item{pane.left + 1, caption.bottom + s.S(4), pane.right - 1, caption.bottom + s.S(24)};
    // Background and text colour must be asked for with the same state, or the pair would not
    // belong together.
    FillSolid(s.dc, item, m.GetItemBackgroundColor(TRUE, CDIS_SELECTED));
    s.Text(RECT{item.left + s.S(6), item.top, item.right, item.bottom}, u"Work", m.GetItemTextColor(TRUE, CDIS_SELECTED));
}

// Draws one scroll bar part through a custom-draw record made by hand. The record is all that
// DrawScrollBarPart is given, so the device context, rectangle, part and state must all be in it.
// The sheet passes bar as 1 for the vertical bars, 0 for the horizontal one and 3 for the size
// box.
void Part(Sheet& s, int part, UINT state, const RECT& rc, int bar)
{
    NMCUSTOMDRAW record{};
    record.dwDrawStage = CDDS_ITEMPREPAINT;
    record.hdc = s.dc;
    record.rc = rc;
    record.dwItemSpec = uintptr_t(part);
    record.uItemState = state;
    record.lItemlParam = bar;
    s.m.DrawScrollBarPart(&record);
}

// A vertical bar of the height: arrows, channel and thumb, with one part hot or pressed.
void VerticalBar(Sheet& s, int x, int y, int height, int hotPart, int pressedPart)
{
    const int t = s.S(17), left = s.S(x), top = s.S(y), bottom = s.S(y + height);
    // Pressed wins when a part is named as both pressed and hot. ScrollBars passes -1 where no
    // part is to be picked out.
    auto state = [&](int part) { return part == pressedPart ? CDIS_SELECTED : part == hotPart ? CDIS_HOT : CDIS_DEFAULT; };
    // At 96 DPI a bar from 170 to 320 has its thumb at 217 to 267, and the lower arrow starts at
    // 303. Each part begins where the one before ends, so no strip of the sheet's background shows
    // through.
    const int thumbTop = top + t + s.S(30), thumbBottom = thumbTop + s.S(50);
    Part(s, kScrollPartArrowBefore, state(kScrollPartArrowBefore), RECT{left, top, left + t, top + t}, 1);
    Part(s, kScrollPartPageBefore, state(kScrollPartPageBefore), RECT{left, top + t, left + t, thumbTop}, 1);
    Part(s, kScrollPartThumb, state(kScrollPartThumb), RECT{left, thumbTop, left + t, thumbBottom}, 1);
    Part(s, kScrollPartPageAfter, state(kScrollPartPageAfter), RECT{left, thumbBottom, left + t, bottom - t}, 1);
    Part(s, kScrollPartArrowAfter, state(kScrollPartArrowAfter), RECT{left, bottom - t, left + t, bottom}, 1);
}

void ScrollBars(Sheet& s)
{
    // The same bar three times: plain, with a hot thumb, and with the lower arrow pressed.
    VerticalBar(s, 215, 170, 150, -1, -1);
    VerticalBar(s, 240, 170, 150, kScrollPartThumb, -1);
    VerticalBar(s, 265, 170, 150, -1, kScrollPartArrowAfter);
    // A horizontal bar with the size box at its right end.
    const int t = s.S(17), left = s.S(290), top = s.S(303), right = s.S(490);
    // At 96 DPI the bar runs from 290 to 490 with its thumb at 367 to 417. Its lower edge is 320,
    // level with the vertical bars, and the size box adds 17 more on the right.
    Part(s, kScrollPartArrowBefore, CDIS_HOT, RECT{left, top, left + t, top + t}, 0);
    Part(s, kScrollPartPageBefore, CDIS_DEFAULT, RECT{left + t, top, left + t + s.S(60), top + t}, 0);
    Part(s, kScrollPartThumb, CDIS_SELECTED, RECT{left + t + s.S(60), top, left + t + s.S(110), top + t}, 0);
    Part(s, kScrollPartPageAfter, CDIS_DEFAULT, RECT{left + t + s.S(110), top, right - t, top + t}, 0);
    Part(s, kScrollPartArrowAfter, CDIS_DISABLED, RECT{right - t, top, right, top + t}, 0);
    Part(s, kScrollPartSizeBox, CDIS_DEFAULT, RECT{right, top, right + t, top + t}, 3);
}

void CheckMarks(Sheet& s)
{
    CVLMFCVisualManagerFlat& m = s.m;
    const COLORREF accent = m.m_controlColors.inForce ? m.m_controlColors.focusFrame : GetSysColor(COLOR_HIGHLIGHT);
    // Several sizes because the mark has to fit its box at each; at 96 DPI the boxes start at 290,
    // 318, 347 and 390.
    const int sizes[] = {20, 21, 35, 55};
    int x = s.S(290);
    for (int size : sizes) {
        const int px = s.S(size);
        const RECT box{x, s.S(175), x + px, s.S(175) + px};
        FillSolid(s.dc, box, accent);
        // The box colour is passed along with the mark's colour, which is white on a dark accent
        // and black on a light one.
        m.DrawCheckMark(s.dc, box, accent, IsDarkColor(accent) ? RGB(255, 255, 255) : RGB(0, 0, 0));
        x += px + s.S(8);
    }
    // The same marks on the view background in the text colour.
    x = s.S(290);
    // This row starts 65 units below the first, which clears its tallest box of 55.
    for (int size : sizes) {
        const int px = s.S(size);
        const RECT box{x, s.S(240), x + px, s.S(240) + px};
        FrameSolid(s.dc, box, m.m_clrBorder);
        // Here the box is only framed, so the background named must be the colour DrawManagerSheet
        // filled the sheet with.
        m.DrawCheckMark(s.dc, box, m.m_clrCalBackground, m.m_clrCalText);
        x += px + s.S(8);
    }
}


// The ribbon: application button, quick-access tool bar, tabs with a context category, a category
// with panels of buttons in their states, an edit, a gallery, a collapsed panel, and the status bar.
void Ribbon(Sheet& s)
{
    CVLMFCVisualManagerFlat& m = s.m;
    // Every vertical position of the ribbon counts from this, so the whole block moves with it. It
    // needs 16 units above for the context caption and 152 below, which ends at 502 on a sheet 512
    // high.
    const int top = 350;
    CMFCRibbonBar ribbon;
    ribbon.SetQuickAccessToolbarOnTop(FALSE);
    FillSolid(s.dc, s.R(10, top, 500, 150), m.m_clrBarBackground);

    CMFCRibbonButton app;
    app.SetRect(s.R(10, top, 52, 24));
    if (s.text) // the hook draws the label itself
        app.SetDescription(u"File");
    app.SetHighlighted(TRUE);
    m.OnDrawRibbonApplicationButton(s.dc, &app);

    // Declared after the ribbon, so they are destroyed before the bar they point to as their
    // parent.
    CMFCRibbonCategory home, view, context;
    for (CMFCRibbonCategory* c : {&home, &view, &context})
        c->SetParentRibbonBar(&ribbon);
    // The same colour number as the context caption below, so that the tab and its caption look
    // like one group.
    context.SetTabColor(2);
    home.GetTab().SetRect(s.R(66, top + 2, 56, 22));
    view.GetTab().SetRect(s.R(124, top + 2, 56, 22));
    context.GetTab().SetRect(s.R(190, top + 2, 64, 22));
    view.GetTab().SetHighlighted(TRUE);
    CMFCRibbonContextCaption caption(2);
    // Reaches from 16 above the ribbon's top to one unit inside it, so caption and ribbon meet
    // without a gap.
    caption.SetRect(s.R(186, top - 16, 72, 17));
    const COLORREF captionText = m.OnDrawRibbonCategoryCaption(s.dc, &caption);
    s.Text(caption.GetRect(), u"Event", captionText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    struct { CMFCRibbonCategory* category; BOOL active; const char16_t* label; } tabs[] = {
        {&home, TRUE, u"Home"}, {&view, FALSE, u"View"}, {&context, FALSE, u"Details"}};
    const RECT categoryRect = s.R(10, top + 25, 500, 92);
    // Drawn for the home category, the one whose tab is passed as active in the loop below.
    m.OnDrawRibbonCategory(s.dc, &home, categoryRect);
    for (const auto& t : tabs) {
        const COLORREF color = m.OnDrawRibbonCategoryTab(s.dc, &t.category->GetTab(), t.active);
        s.Text(t.category->GetTab().GetRect(), t.label, color, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    // Panel "New": a large hot button, a checked one and a pressed split button.
    CMFCRibbonPanel panelNew, panelFind, panelStyles, panelCollapsed;
    const int panelTop = top + 27, panelBottom = top + 115;
    // The panels stand edge to edge, each x being the x plus the width of the one before: 12 + 176
    // = 188, 188 + 130 = 318, 318 + 130 = 448.
    struct Panel { CMFCRibbonPanel* panel; int x, w; const char16_t* caption; } panels[] = {
        {&panelNew, 12, 176, u"New"}, {&panelFind, 188, 130, u"Find"}, {&panelStyles, 318, 130, u"Show as"},
        {&panelCollapsed, 448, 60, u"More"}};
    panelNew.SetHighlighted(TRUE);
    panelCollapsed.SetCollapsed(TRUE);
    for (const Panel& p : panels) {
        p.panel->SetCaption(p.caption);
        RECT rect = s.R(p.x, panelTop, p.w, panelBottom - panelTop);
        const RECT captionRect{rect.left, rect.bottom - s.S(18), rect.right, rect.bottom};
        m.OnDrawRibbonPanel(s.dc, p.panel, rect, captionRect);
        if (s.text)
            m.OnDrawRibbonPanelCaption(s.dc, p.panel, captionRect);
    }
    // The x is a sheet position, but the y counts from the panel's top at top + 27: Task at y 4 is
    // drawn at 381.
    struct Button { const char16_t* label; int x, y, w, h; BOOL hot, pressed, checked, disabled; } buttons[] = {
        {u"Event", 16, 4, 44, 64, TRUE, FALSE, FALSE, FALSE},
        {u"Task", 62, 4, 54, 20, FALSE, FALSE, TRUE, FALSE},
        {u"Note", 62, 26, 54, 20, FALSE, TRUE, FALSE, FALSE},
        {u"Mail", 62, 48, 54, 20, FALSE, FALSE, FALSE, TRUE}};
    for (const Button& b : buttons) {
        // A new object for each sample, so no state carries over from the one before.
        CMFCRibbonButton button;
        button.SetRect(s.R(b.x, top + 27 + b.y, b.w, b.h));
        button.SetHighlighted(b.hot);
        button.SetPressed(b.pressed);
        button.SetChecked(b.checked);
        button.SetDisabled(b.disabled);
        const COLORREF text = m.OnFillRibbonButton(s.dc, &button);
        s.Text(button.GetRect(), b.label, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    CMFCRibbonButton split;
    split.SetRect(s.R(120, top + 31, 64, 60));
    // The two parts share the edge at top + 67 and together fill the button: 36 + 24 = 60.
    split.SetSplit(s.R(120, top + 31, 64, 36), s.R(120, top + 67, 64, 24), TRUE);
    split.SetPartsHighlighted(FALSE, TRUE);
    const COLORREF splitText = m.OnFillRibbonButton(s.dc, &split);
    s.Text(split.GetMenuRect(), u"More \u25BE", splitText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // Panel "Find": a hot edit and a plain one.
    for (int i = 0; i < 2; ++i) {
        CMFCRibbonEdit edit;
        edit.SetRect(s.R(192, top + 33 + i * 26, 122, 22));
        edit.SetEditRect(s.R(230, top + 34 + i * 26, 82, 20));
        edit.SetHighlighted(i == 0);
        m.OnFillRibbonButton(s.dc, &edit);
        m.OnDrawRibbonButtonBorder(s.dc, &edit);
        s.Text(edit.GetRect(), i == 0 ? u"Text" : u"In", m.m_clrBarText);
        COLORREF text = 0, selection = 0, selectionText = 0;
        RECT inner = edit.GetEditRect();
        InflateRect(&inner, -1, -1);
        // Sets the text colour through its reference arguments, so the label has to come after it.
        // The rectangle was shrunk by one pixel to leave the border drawn above visible.
        m.OnFillRibbonEdit(s.dc, inner, i == 0, FALSE, FALSE, text, selection, selectionText);
        inner.left += s.S(3);
        s.Text(inner, i == 0 ? u"Dentist" : u"Calendar", text);
    }

    // Panel "Show as": a gallery of five icons, one hot, one pressed, one separator.
    const RECT gallery = s.R(322, top + 33, 122, 52);
    m.OnDrawRibbonPaletteBorder(s.dc, gallery);
    for (int i = 0; i < 5; ++i) {
        CMFCRibbonGalleryIcon icon;
        // Icons of 22 at a pitch of 24, from 324 to 442, inside the gallery's border at 322 to
        // 444.
        icon.SetRect(s.R(324 + i * 24, top + 35, 22, 48));
        icon.SetRowEnds(i == 0, i == 4);
        icon.SetHighlighted(i == 1);
        icon.SetPressed(i == 3);
        // The third icon serves as the separator and gets no swatch. The 0 in the colour array
        // only keeps the later colours at their index.
        icon.SetDisabled(i == 2);
        m.OnDrawRibbonPaletteButton(s.dc, &icon);
        if (i != 2) {
            RECT swatch = icon.GetRect();
            // Negative amounts shrink the rectangle: 22 by 48 becomes 12 by 20 at 96 DPI.
            InflateRect(&swatch, -s.S(5), -s.S(14));
            FillSolid(s.dc, swatch, std::array<COLORREF, 5>{RGB(90, 140, 220), RGB(230, 160, 40), 0, RGB(200, 60, 60),
                                                            RGB(100, 170, 90)}[size_t(i)]);
        }
    }

    // The collapsed panel's default button, hot.
    CMFCRibbonButton collapsed;
    collapsed.SetRect(s.R(452, top + 29, 52, 84));
    collapsed.SetDefaultPanelButton(TRUE);
    // The image size is in pixels and has to be scaled here; the rectangle already was, through R.
    collapsed.SetImageSize(SIZE{s.S(16), s.S(16)});
    collapsed.SetHighlighted(TRUE);
    m.OnDrawRibbonDefaultPaneButton(s.dc, &collapsed);

    // The quick-access tool bar below the ribbon and the status bar with a hot and a checked pane.
    CMFCRibbonButtonsGroup qat(TRUE);
    qat.SetParents(&ribbon, nullptr, nullptr);
    m.OnDrawRibbonButtonsGroup(s.dc, &qat, s.R(10, top + 118, 500, 10));
    const RECT status = s.R(10, top + 130, 500, 22);
    FillSolid(s.dc, status, m.m_clrStatusBackground);
    FillSolid(s.dc, RECT{status.left, status.top, status.right, status.top + 1}, m.m_clrBorder);
    const char16_t* paneTexts[] = {u"12 items", u"Synchronized", u"Online", u"100 %"};
    for (int i = 0; i < 4; ++i) {
        CMFCRibbonStatusBarPane pane;
        // Starts one unit below the bar's top, so a pane's fill does not cover the border line.
        pane.SetRect(s.R(12 + i * 90, top + 131, 86, 21));
        pane.SetHighlighted(i == 1);
        pane.SetChecked(i == 2);
        pane.SetDisabled(i == 3);
        pane.SetExtended(i == 3);
        const COLORREF text = m.OnDrawRibbonStatusBarPane(s.dc, &pane);
        s.Text(pane.GetRect(), paneTexts[i], text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

} // namespace

void DrawManagerSheet(HDC dc, CVLMFCVisualManagerFlat& manager, int dpi, bool withText)
{
    Sheet s{dc, manager, dpi, withText};
    const RECT all{0, 0, s.S(kManagerSheetWidth), s.S(kManagerSheetHeight)};
    FillSolid(dc, all, manager.m_clrCalBackground);
    // A stock font, so there is nothing to delete. The caller's font is kept and selected again at
    // the end.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    Menu(s);
    ToolBar(s);
    Tabs(s);
    CheckBoxes(s);
    PaneCaption(s);
    ScrollBars(s);
    CheckMarks(s);
    Ribbon(s);
    SelectObject(dc, oldFont);
}
