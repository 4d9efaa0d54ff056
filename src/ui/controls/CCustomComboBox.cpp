/*
 * Paints a combo box from a borrowed colour set and passes the same set to its subclassed edit
 * field and list. AttachParts hooks those two child windows as soon as the combo has them, and
 * SetColors spreads the set and repaints. With a set OnPaint draws the closed combo through a
 * memory buffer: PaintClosed does the frame and arrow and calls DrawItem for the selection field.
 * DrawItem also serves the reflected owner-draw requests, taking its colours from ItemColors.
 * Without a set the control paints itself.
 */
#include "ui/controls/CCustomComboBox.h"

#include "controls/ComboBoxControl.h"
#include "controls/Themes.h"
#include "core/log/WindowsVersion.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "framework/CDialog.h"
#include "framework/CDialogBar.h"
#include "framework/DialogManager.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/controls/ThemedControlState.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLMemDC.h"
#include "ui/extensions/CustomScrollBarSync.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CCustomComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CCustomComboBox, CComboBox)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
    ON_MESSAGE(WM_SETFOCUS, OnFocusChange)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

namespace {
// The closed drop-down-list combo takes the button face on the systems whose combo boxes look so.
bool FaceBehindList()
{
    return GetWindowsVersionClass() >= 7;
}
} // namespace

CCustomComboBox::~CCustomComboBox()
{
    // The child windows may still exist at this point, so they are detached before the member
    // objects that handle their messages are destroyed.
    if (m_list.m_hWnd)
        m_list.UnsubclassWindow();
    if (m_edit.m_hWnd)
        m_edit.UnsubclassWindow();
}

BOOL CCustomComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CComboBox::Create(style, rect, parent, id))
        return FALSE;
    // PreSubclassWindow calls AttachParts too; the handle tests in there keep a part from being
    // subclassed twice.
    AttachParts();
    return TRUE;
}

void CCustomComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    CWnd* parent = GetParent();
    // Just fixed owner-drawn combos placed directly in a dialog or dialog bar get their height
    // from the dialog's font.
    if (parent && (GetStyle() & CBS_OWNERDRAWFIXED) &&
        (parent->IsKindOf(RUNTIME_CLASS(CDialog)) || parent->IsKindOf(RUNTIME_CLASS(CDialogBar)))) {
        // MapDialogRect turns dialog units into pixels: with a base height of 16 pixels per 8
        // units, 11 units become 22, and the item height is 19. Index -1 sets the selection field
        // and index 0 the list's items, which share one height in this style.
        RECT units{0, 0, 50, 11};
        ::MapDialogRect(parent->m_hWnd, &units);
        SetItemHeight(-1, UINT(units.bottom - 3));
        SetItemHeight(0, UINT(units.bottom - 3));
    }
    AttachParts();
}

void CCustomComboBox::AttachParts()
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetComboBoxInfo(m_hWnd, &info))
        return;
    // A combo without an edit field can report itself as the item window; the comparison keeps it
    // from being subclassed a second time as its own edit.
    if (info.hwndItem && info.hwndItem != m_hWnd && !m_edit.m_hWnd)
        m_edit.SubclassWindow(info.hwndItem);
    if (info.hwndList && !m_list.m_hWnd)
        m_list.SubclassWindow(info.hwndList);
    m_list.SetOwnerCombo(this);
}

void CCustomComboBox::SetColors(const ControlColorSet* colors)
{
    // The parts are given the set whether or not their windows are attached yet. Just the pointer
    // is stored here, so the set must outlive its use.
    m_pColors = colors;
    m_edit.SetColors(colors);
    m_list.SetColors(colors);
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

BOOL CCustomComboBox::IsDroppedDown() const
{
    return BOOL(SendMessage(CB_GETDROPPEDSTATE));
}

BOOL CCustomComboBox::HasFocus() const
{
    return HasFocusWithin(m_hWnd, true);
}

BOOL CCustomComboBox::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased avoids a flash before painting; with a set PaintClosed
    // fills the whole client area anyway.
    return TRUE;
}

HBRUSH CCustomComboBox::CtlColor(CDC*, UINT)
{
    // The null brush paints nothing, and as a stock object it needs no deleting.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CCustomComboBox::OnDropDown()
{
    // CBN_DROPDOWN comes before the list is made visible, so the scroll bar is brought in line
    // before the user sees it.
    if (m_list.m_hWnd)
        CustomScrollBar_SyncFromWindow(m_list.m_hWnd);
}

LRESULT CCustomComboBox::OnFocusChange(WPARAM, LPARAM)
{
    // The default handling goes first so that the control has taken in the focus change before it
    // is marked for repainting.
    const LRESULT result = Default();
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return result;
}

void CCustomComboBox::OnMouseMove(UINT, CPoint)
{
    Default();
    if (m_pColors && !m_trackingLeave) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        // Storing the result means that a failed request is tried again on the next move. While
        // tracking is on, further moves cause no repaint.
        m_trackingLeave = TrackMouseEvent(&track) != FALSE;
        Invalidate(FALSE);
    }
}

LRESULT CCustomComboBox::OnMouseLeave(WPARAM, LPARAM)
{
    m_trackingLeave = false;
    const LRESULT result = Default();
    if (m_pColors)
        Invalidate(FALSE);
    return result;
}

void CCustomComboBox::OnPaint()
{
    // PaintClosed uses the set without a test, so the case without one must end here.
    if (!m_pColors) {
        Default();
        return;
    }
    // The buffer is declared after the paint DC and so is destroyed before it, while its target is
    // still open.
    CPaintDC target(m_hWnd);
    CVLMemDC buffer(&target, this);
    if (CDC* dc = buffer.GetDrawDC())
        PaintClosed(*dc);
}

void CCustomComboBox::PaintClosed(HDC dc)
{
    const ControlColorSet& c = *m_pColors;
    const bool disabled = !IsWindowEnabled();
    const bool focused = HasFocus() != FALSE;
    // Pressed depends on hot, and hot on being enabled, so a disabled combo is not drawn as
    // pressed even with the mouse button held over it.
    const bool hot = !disabled && IsPointerOver(m_hWnd, true);
    const bool pressed = hot && (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    const bool dropped = IsDroppedDown() != FALSE;
    RECT client;
    GetClientRect(&client);
    COLORREF background;
    // In this look a drop-down list shows the face colours and has no pressed background; the
    // others use the window colours.
    if (FaceBehindList() && IsDropDownList())
        background = disabled ? c.faceDisabled : c.face;
    else
        background = pressed ? c.pressed : disabled ? c.windowDisabled : c.window;
    FillSolid(dc, client, background);
    DrawRoundRectFrame(dc, client, ThemedFrameColor(c, !disabled, focused, hot), ThemedFrameWidth(focused));

    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ::GetComboBoxInfo(m_hWnd, &info);
    // With nothing selected this is -1: the item data stays 0 and DrawItemText, which casts the id
    // back to a signed number, fills the background without text.
    const int selection = GetCurSel();
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = UINT(GetDlgCtrlID());
    item.itemID = UINT(selection);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemData = selection >= 0 ? GetItemData(selection) : 0;
    // The selection field shows as focused and selected just while the list is closed.
    item.itemState = ODS_COMBOBOXEDIT | (disabled ? ODS_DISABLED : 0) | (focused && !dropped ? ODS_FOCUS | ODS_SELECTED : 0);
    item.hwndItem = m_hWnd;
    item.hDC = dc;
    item.rcItem = info.rcItem;
    // DrawItem is called directly here and selects no font itself, so the control's font is put
    // into the DC around the call.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    DrawItem(&item);
    SelectObject(dc, oldFont);

    const COLORREF arrow = disabled ? c.textDisabled : c.text;
    if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
        manager->DrawComboArrow(dc, info.rcButton, arrow, disabled);
    else
        DrawChevron(dc, info.rcButton, ChevronDirection::Down, arrow);
}

// The colour theme's field and its text where one is set, else the system's: the window colours, the
// face and grey text when disabled (as the plain combo box draws its field in either case).
void CCustomComboBox::ThemeFieldColors(bool disabled, COLORREF& text, COLORREF& background)
{
    const ThemePartColors themed = GetThemePartColors();
    const COLORREF field = disabled ? themed.fieldDisabled : themed.field;
    const COLORREF ink = disabled ? themed.textDisabled : themed.text;
    // A themed field of CLR_NONE means no theme, and both colours come from the system. With a
    // theme each missing colour falls back alone: a field without a disabled text colour gets the
    // system's grey text on the themed background.
    text = themed.field != CLR_NONE && ink != CLR_NONE ? ink : GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    background = themed.field != CLR_NONE && field != CLR_NONE ? field : GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW);
}

void CCustomComboBox::ItemColors(const DRAWITEMSTRUCT& drawItem, COLORREF& text, COLORREF& background) const
{
    const ControlColorSet* c = m_pColors;
    const bool face = FaceBehindList();
    const bool selected = (drawItem.itemState & ODS_SELECTED) != 0;
    // The selection field and the list's items follow different rules: the field depends on the
    // face look and the disabled state, the items on being selected and on the set.
    if (drawItem.itemState & ODS_COMBOBOXEDIT) {
        // With the face look a selected field falls through to the cases below and keeps its
        // normal colours instead of the highlight.
        if (selected && !face) {
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            background = GetSysColor(COLOR_HIGHLIGHT);
        } else if ((drawItem.itemState & ODS_DISABLED) && c) {
            text = c->textDisabled;
            background = face ? c->faceDisabled : c->windowDisabled;
        } else if (drawItem.itemState & ODS_DISABLED) {
            // The plain combo box greys its field in the theme's colours: the item takes them too.
            ThemeFieldColors(true, text, background);
        } else if (c) {
            text = c->text;
            background = face ? c->face : c->window;
        } else {
            // Without a set the plain combo box draws the field in the theme's field colour (the
            // window colour without a theme): the item takes it too, rather than showing as a box of
            // its own.
            ThemeFieldColors(false, text, background);
        }
        return;
    }
    // Items in the open list use the window colour even where the closed field shows the face
    // colour.
    if (selected) {
        text = c ? c->selectionText : GetSysColor(COLOR_HIGHLIGHTTEXT);
        background = c ? c->selection : GetSysColor(COLOR_HIGHLIGHT);
    } else if (c) {
        text = c->text;
        background = c->window;
    } else {
        ThemeFieldColors(false, text, background);
    }
}

void CCustomComboBox::DrawItemText(const DRAWITEMSTRUCT& drawItem, COLORREF text, COLORREF background)
{
    HDC dc = drawItem.hDC;
    FillSolid(dc, drawItem.rcItem, background);
    // The background is already filled at this point, so an empty selection leaves a plain field.
    // The cast makes an id of UINT(-1) negative.
    if (int(drawItem.itemID) < 0)
        return;
    CString label;
    GetLBText(int(drawItem.itemID), label);
    RECT r = drawItem.rcItem;
    InflateRect(&r, -1, -1);
    // Text in the list starts 2 pixels in, against 1 in the selection field.
    if (!(drawItem.itemState & ODS_COMBOBOXEDIT))
        ++r.left;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, text);
    // DT_NOPREFIX shows an ampersand in an item as it is, instead of underlining the next letter.
    DrawTextW(dc, label, label.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
}

void CCustomComboBox::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    // An editable combo shows its edit field, never a drawn selection field.
    if ((drawItem->itemState & ODS_COMBOBOXEDIT) && !IsDropDownList())
        return;
    COLORREF text = 0, background = 0;
    ItemColors(*drawItem, text, background);
    DrawItemText(*drawItem, text, background);
    // With a set the rounded frame from PaintClosed shows the focus instead. Black on white is set
    // for the call because the dotted pattern of DrawFocusRect is affected by the DC's text and
    // background colours; both are put back afterwards.
    if ((drawItem->itemState & ODS_FOCUS) && !m_pColors) {
        const COLORREF oldText = SetTextColor(drawItem->hDC, RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(drawItem->hDC, RGB(255, 255, 255));
        DrawFocusRect(drawItem->hDC, &drawItem->rcItem);
        SetTextColor(drawItem->hDC, oldText);
        SetBkColor(drawItem->hDC, oldBack);
    }
}
