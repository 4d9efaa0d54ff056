/*
 * Implements two ribbon controls that draw themselves: a combo box with a label, a text field and
 * a drop-down list, and a check box. The combo box keeps the selected index and the field's text
 * together: SelectItem sets both, and OnEditTextKept looks the index up again from the text. A
 * press either starts editing in the field or opens the list as a pop-up menu, whose choice is
 * selected before the command is sent. OnAfterChangeRect derives the field and arrow rectangles
 * that drawing, hit tests and the edit window rely on.
 */
#include "featurepack/CMFCRibbonComboBox.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CMenuImages.h"
#include "framework/MenuTracking.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

namespace {
// The height is that of the font, not of the text, so an empty label still gives a full line
// height with a width of 0.
CSize LabelSize(HDC dc, const CString& text)
{
    const CString shown = RibbonShownText(text);
    SIZE size{0, 0};
    if (!shown.IsEmpty())
        GetTextExtentPoint32W(dc, shown.GetString(), shown.GetLength(), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return CSize(size.cx, metrics.tmHeight);
}
} // namespace

CMFCRibbonComboBox::CMFCRibbonComboBox(UINT id, BOOL hasEditBox, int width, LPCWSTR label, int image)
{
    m_bHasEditBox = hasEditBox;
    m_nID = id;
    m_nSmallImageIndex = image;
    // A width of zero or less leaves the default m_nWidth in place.
    if (width > 0)
        m_nWidth = width;
    m_bHasMenu = TRUE;
    m_bIsDefaultCommand = FALSE;
    CMFCRibbonButton::SetText(label ? label : u"");
}

// Returns the new item's index. Null text is stored as empty, and duplicates are kept as separate
// items.
int CMFCRibbonComboBox::AddItem(LPCWSTR text, DWORD_PTR data)
{
    m_items.push_back(Item{CString(text ? text : u""), data});
    return GetCount() - 1;
}

CString CMFCRibbonComboBox::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[size_t(index)].text : CString();
}

// An index out of range gives 0, which looks the same as an item whose data is 0.
DWORD_PTR CMFCRibbonComboBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[size_t(index)].data : 0;
}

// Returns the first match, so a later item with the same text is not found this way.
int CMFCRibbonComboBox::FindItem(LPCWSTR text) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[size_t(i)].text == text)
            return i;
    return -1;
}

// An index of -1 is valid: it clears both the selection and the field's text. No command is sent
// from here; DropDownList does that itself.
BOOL CMFCRibbonComboBox::SelectItem(int index)
{
    if (index < -1 || index >= GetCount())
        return FALSE;
    m_nCurSel = index;
    m_strEdit = index >= 0 ? m_items[size_t(index)].text : CString();
    Redraw();
    return TRUE;
}

// The argument's type picks the overload: an int is taken as an index, a DWORD_PTR as item data.
// Here the int i leads to the index version, so this does not call itself.
BOOL CMFCRibbonComboBox::SelectItem(DWORD_PTR data)
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[size_t(i)].data == data)
            return SelectItem(i);
    return FALSE;
}

void CMFCRibbonComboBox::RemoveAllItems()
{
    // ClearData runs while the items still exist. The text in m_strEdit is left as it is.
    ClearData();
    m_items.clear();
    m_nCurSel = -1;
}

// With RibbonScale leaving values unchanged, a field 100 wide with an image and a label 40 wide
// takes 100 + 19 + 46 + 2 = 167. Text 15 high gives max(21, 22) = 22 for the height.
CSize CMFCRibbonComboBox::GetRegularSize(HDC dc)
{
    const CSize label = LabelSize(dc, m_strText);
    const int height = std::max<int>(label.cy + 2 * RibbonScale(3), RibbonScale(22));
    int width = GetWidth();
    if (m_nSmallImageIndex >= 0)
        width += RibbonScale(16) + RibbonScale(3);
    if (!m_strText.IsEmpty())
        width += label.cx + RibbonScale(6);
    return CSize(width + RibbonScale(2), height);
}

CSize CMFCRibbonComboBox::GetCompactSize(HDC dc)
{
    return CSize(GetWidth() + RibbonScale(2), GetRegularSize(dc).cy);
}

void CMFCRibbonComboBox::OnAfterChangeRect(HDC)
{
    m_bSplit = FALSE;
    m_rectEdit = m_rect;
    // The field sits at the right end, leaving the rest for image and label: in a rectangle from 0
    // to 167 with a width of 100 it starts at 67, the arrow part at 152. In a rectangle narrower
    // than the field, the left edge is held at m_rect.left.
    m_rectEdit.left = std::max<int>(m_rect.left, m_rect.right - GetWidth());
    m_rectEdit.DeflateRect(0, RibbonScale(1));
    m_rectMenu = m_rectEdit;
    m_rectMenu.left = m_rectEdit.right - RibbonScale(15);
    m_rectCommand = m_rectEdit;
    m_rectCommand.right = m_rectMenu.left;
    // GetEditWindowRect is derived from m_rectCommand, so the edit window is placed once that
    // rectangle is final.
    PlaceEditWindow();
}

CRect CMFCRibbonComboBox::GetEditWindowRect() const
{
    CRect rect = m_rectCommand;
    rect.DeflateRect(RibbonScale(1), RibbonScale(1));
    return rect;
}

// Typed text equal to an item's selects that item; other text stays in the field with a selection
// of -1.
void CMFCRibbonComboBox::OnEditTextKept()
{
    m_nCurSel = FindItem(m_strEdit.GetString());
}

void CMFCRibbonComboBox::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty() || !m_bIsVisible)
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    COLORREF text = manager ? manager->OnFillRibbonButton(dc, this) : COLORREF(-1);
    // The field is filled; the label takes the bar's button text.
    if (text == COLORREF(-1))
        text = manager ? manager->GetRibbonQuickAccessToolBarTextColor(m_bIsDisabled)
                       : GetSysColor(m_bIsDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    const COLORREF oldText = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    CRect label(m_rect.left + RibbonScale(3), m_rect.top, m_rectEdit.left - RibbonScale(3), m_rect.bottom);
    if (m_nSmallImageIndex >= 0) {
        DrawImage(dc, RibbonImageSmall, CRect(CPoint(label.left, m_rect.CenterPoint().y - RibbonScale(8)),
                                              CSize(RibbonScale(16), RibbonScale(16))));
        label.left += RibbonScale(19);
    }
    if (!m_bCompactMode && !m_strText.IsEmpty())
        DrawTextW(dc, m_strText.GetString(), m_strText.GetLength(), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // The field starts with the label's colour, which is what it uses when there is no visual
    // manager.
    COLORREF editText = text, selection = 0, selectionText = 0;
    if (manager)
        manager->OnFillRibbonEdit(dc, m_rectCommand, m_bIsHighlighted, FALSE, m_bIsDisabled, editText, selection,
                                  selectionText);
    SetTextColor(dc, editText);
    CRect field = m_rectCommand;
    field.DeflateRect(RibbonScale(3), 0);
    // DT_NOPREFIX shows an ampersand in an item as typed, whereas in the label above it underlines
    // the next character.
    DrawTextW(dc, m_strEdit.GetString(), m_strEdit.GetLength(), &field,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (manager) {
        manager->OnDrawComboDropButton(dc, m_rectMenu, m_bIsDisabled, m_bIsDroppedDown, m_bIsHighlighted, this);
        manager->OnDrawRibbonButtonBorder(dc, this);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
}

void CMFCRibbonComboBox::OnLButtonDown(CPoint point)
{
    if (m_bIsDisabled)
        return;
    // If editing does not start, the press falls through to the list, as it does without an edit
    // box or on the arrow.
    if (m_bHasEditBox && m_rectCommand.PtInRect(point) && StartEditing())
        return;
    DropDownList();
}

void CMFCRibbonComboBox::DropDownList()
{
    HWND window = GetParentWnd();
    if (!window || m_items.empty())
        return;
    HMENU menu = CreatePopupMenu();
    // Item i gets the command i + 1 because TrackPopupMenuEx returns 0 when nothing is chosen; the
    // third item returns 4 - 1 = 3 and is selected as index 2.
    for (int i = 0; i < GetCount(); ++i)
        AppendMenuW(menu, MF_STRING | (i == m_nCurSel ? MF_CHECKED : 0), UINT_PTR(i + 1),
                    m_items[size_t(i)].text.GetString());
    CPoint at(m_rectEdit.left, m_rectEdit.bottom);
    ClientToScreen(window, &at);
    m_bIsDroppedDown = TRUE;
    // This call returns only once the menu has closed. TPM_RETURNCMD hands the choice back here
    // instead of posting it to the window.
    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, window, nullptr);
    DestroyMenu(menu);
    m_bIsDroppedDown = FALSE;
    // The menu's own message loop takes the mouse while it is open, so the pressed state is
    // cleared here rather than left to a button release.
    m_bIsPressed = FALSE;
    if (chosen > 0) {
        // The selection is set first so that a command handler reads the new item. Choosing the
        // item already selected sends the command too.
        SelectItem(chosen - 1);
        NotifyCommand();
    }
    Redraw();
}

// There are just two sizes, 16 at 96 DPI and 20 at any other, while the gaps around the box go
// through RibbonScale.
int CMFCRibbonCheckBox::GetBoxSize() const
{
    return RibbonDpi() == 96 ? 16 : 20;
}

// At 96 DPI, a label 50 wide and 15 high gives 16 + 1 + 4 + 50 + 4 = 75 by 16 + 6 = 22.
CSize CMFCRibbonCheckBox::GetRegularSize(HDC dc)
{
    const CSize label = LabelSize(dc, m_strText);
    return CSize(GetBoxSize() + RibbonScale(1) + RibbonScale(4) + label.cx + RibbonScale(4),
                 std::max<int>(GetBoxSize(), label.cy) + 2 * RibbonScale(3));
}

CRect CMFCRibbonCheckBox::GetBoxRect() const
{
    const int box = GetBoxSize();
    // Centred vertically: in a rectangle from 0 to 22 the centre is 11, so a box of 16 runs from 3
    // to 19.
    return CRect(CPoint(m_rect.left + 1, m_rect.CenterPoint().y - box / 2), CSize(box, box));
}

void CMFCRibbonCheckBox::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty() || !m_bIsVisible)
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (!manager)
        return;
    const CRect box = GetBoxRect();
    const BOOL enabled = !m_bIsDisabled;
    const BOOL highlighted = (m_bIsHighlighted || m_bIsFocused) && enabled;
    // The pressed look needs the highlight as well, so it goes away when the highlight does, even
    // with the button still held.
    manager->OnDrawCheckBoxEx(dc, box, GetCheckState(), highlighted, m_bIsPressed && m_bIsHighlighted, enabled);
    const COLORREF old = SetTextColor(dc, manager->GetRibbonCheckBoxTextColor(this));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    CRect label(box.right + RibbonScale(4), m_rect.top, m_rect.right, m_rect.bottom);
    DrawTextW(dc, m_strText.GetString(), m_strText.GetLength(), &label, DT_SINGLELINE | DT_VCENTER);
    if (m_bIsFocused) {
        CRect focus = label;
        // Moves the focus frame's left edge into the gap between box and label, so that it does
        // not touch the first letter.
        focus.left -= RibbonScale(2);
        focus.DeflateRect(0, RibbonScale(2));
        DrawFocusRect(dc, &focus);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, old);
}
