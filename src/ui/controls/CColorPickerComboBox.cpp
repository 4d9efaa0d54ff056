/*
 * Replaces a combo box's list with a colour pop-up and paints the chosen pair as a sample word.
 * DropDown loads the shared FolderColorPick with the current pair, opens the pop-up through a menu
 * button and names this window as the one to notify. The answers come back as messages:
 * ID_CHANGE_FOLDER_COLORS leads to OnColorPicked, which reads the shared pick, and
 * WM_FOLDER_COLOR_MENU_CLOSED leads to OnMenuClosed, which ends the dropped state. m_bDropped
 * guards both opening and closing against being done twice.
 */
#include "ui/controls/CColorPickerComboBox.h"

#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "draw/FlatShapes.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "ui/controls/CEditFolderCustomColorsDlg.h"
#include "ui/controls/CFolderColorMenuButton.h"
#include "ui/controls/CFolderColorPopupMenu.h"
#include "ui/controls/FolderColorPick.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CColorPickerComboBox, CCustomComboBox)

namespace {
// As a background this is a choice the user can make. DrawItem gives kNoColorPicked the same
// window colours, but writes "None" for this value.
constexpr COLORREF kNone = 0xFFFFFFFF;
} // namespace

CColorPickerComboBox::CColorPickerComboBox() = default;

CColorPickerComboBox::~CColorPickerComboBox()
{
    // The pop-up notifies this window and its button points to m_palette, so it must not outlast
    // the object.
    if (m_bDropped)
        DropDown(FALSE);
}

void CColorPickerComboBox::SetFolderColors(COLORREF background, COLORREF text)
{
    m_clrBackground = background;
    m_clrText = text;
    if (m_hWnd)
        Invalidate(FALSE);
}

CFolderColorPopupMenu* CColorPickerComboBox::GetPopupMenu() const
{
    // Null when no button was made yet or its pop-up is of another class, so callers have to test
    // the result.
    return m_pMenuButton ? dynamic_cast<CFolderColorPopupMenu*>(m_pMenuButton->GetPopupMenu()) : nullptr;
}

void CColorPickerComboBox::DropDown(BOOL open)
{
    FolderColorPick& pick = SharedFolderColorPick();
    if (!open) {
        if (!m_bDropped)
            return;
        pick.menuOpen = false;
        // Cleared before the pop-up is destroyed: should its closing message arrive meanwhile,
        // OnMenuClosed finds nothing to do and does not pull the focus here.
        m_bDropped = FALSE;
        ResetFolderColorPick();
        if (CFolderColorPopupMenu* popup = GetPopupMenu())
            popup->DestroyWindow();
        return;
    }
    if (m_bDropped)
        return;
    // Set before the pop-up opens, so that a second call during the opening returns at the test
    // above.
    m_bDropped = TRUE;
    CreateColorPalette(m_palette);
    pick.background = m_clrBackground;
    pick.text = m_clrText;
    // The button of the last pop-up (its window long gone) is replaced only now.
    m_pMenuButton = std::make_unique<CFolderColorMenuButton>(ID_CHANGE_FOLDER_COLORS, u"Change Folder &Colors",
                                                             &m_palette);
    if (m_bOfferNone)
        m_pMenuButton->EnableAutomaticButton(u"None", kNone);
    m_pMenuButton->EnableOtherButton(u"Custom Colors...");
    m_pMenuButton->SetColumnsNumber(6);
    m_pMenuButton->OnClick(this, FALSE);
    CFolderColorPopupMenu* popup = GetPopupMenu();
    // Without a pop-up no closing message will come, so the state is taken back here; otherwise
    // the combo would count as dropped and ignore further clicks.
    if (!popup) {
        m_bDropped = FALSE;
        ResetFolderColorPick();
        return;
    }
    popup->SetNotifyWindow(m_hWnd);
    pick.menuOpen = true;
    // The mouse goes to the pop-up, so that a press elsewhere closes it; it opens under the combo.
    ::SetCapture(popup->GetMenuBar()->GetSafeHwnd());
    CRect combo;
    GetWindowRect(&combo);
    ::SetWindowPos(popup->m_hWnd, nullptr, combo.left, combo.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CColorPickerComboBox::PreTranslateMessage(MSG* msg)
{
    // Caught before dispatch so that F4 also works when the focus is in a child of the combo.
    // While the pop-up is open the key takes its normal way.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F4 && !m_bDropped &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        DropDown(TRUE);
        return TRUE;
    }
    return CCustomComboBox::PreTranslateMessage(msg);
}

LRESULT CColorPickerComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The pop-up takes the place of the list; the combo's own handling never runs.
        if (!m_bDropped)
            DropDown(TRUE);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_CHANGE_FOLDER_COLORS) {
            OnColorPicked();
            return 0;
        }
        break;
    case WM_FOLDER_COLOR_MENU_CLOSED:
        return OnMenuClosed();
    default:
        break;
    }
    return CCustomComboBox::WindowProc(message, wParam, lParam);
}

INT_PTR CColorPickerComboBox::RunCustomColorsDialog(COLORREF& text, COLORREF& background)
{
    CEditFolderCustomColorsDlg dialog(this);
    dialog.m_clrText = text;
    dialog.m_clrBackground = background;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) {
        text = dialog.m_clrText;
        background = dialog.m_clrBackground;
    }
    return result;
}

void CColorPickerComboBox::OnColorPicked()
{
    FolderColorPick& pick = SharedFolderColorPick();
    // The custom choice is tested first, and the background in the shared pick does not count
    // then.
    if (pick.customChosen) {
        HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
        if (CWindowManager* manager = GetCoreWindows().windowManager)
            manager->BeginModalState(FALSE, owner, 0);
        // The dialog gets copies, so cancelling it leaves the shown pair as it was.
        COLORREF text = m_clrText, background = m_clrBackground;
        if (RunCustomColorsDialog(text, background) == IDOK)
            SetFolderColors(background, text);
        EndModalState();
    } else if (pick.background != kNoColorPicked) {
        SetFolderColors(pick.background, pick.text);
    }
    // Left set, the flag would make the next ordinary pick open the dialog, since it is tested
    // before the colour.
    pick.customChosen = false;
    ResetFolderColorPick();
}

LRESULT CColorPickerComboBox::OnMenuClosed()
{
    // After DropDown(FALSE) the flag is already down, and then neither the capture nor the focus
    // is touched.
    if (m_bDropped) {
        ResetFolderColorPick();
        if (::GetCapture())
            ::ReleaseCapture();
        m_bDropped = FALSE;
        SharedFolderColorPick().menuOpen = false;
        SetFocus();
    }
    return 1;
}

void CColorPickerComboBox::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    HDC dc = drawItem->hDC;
    const bool disabled = (drawItem->itemState & ODS_DISABLED) != 0 || !IsWindowEnabled();
    // The window colours are the theme's when the combo has its control colours.
    const ControlColorSet* c = m_pColors;
    COLORREF text, background;
    // The disabled look wins over a stored pair, and a pair without a real background falls back
    // to window colours. For example, an enabled combo with background 0xFFFFFFFF and control
    // colours set is drawn in c->text on c->window.
    if (disabled && c) {
        text = c->textDisabled;
        background = c->faceDisabled;
    } else if (disabled) {
        ThemeFieldColors(true, text, background);
    } else if ((m_clrBackground == kNone || m_clrBackground == kNoColorPicked) && c) {
        text = c->text;
        background = c->window;
    } else if (m_clrBackground == kNone || m_clrBackground == kNoColorPicked) {
        ThemeFieldColors(false, text, background);
    } else {
        text = m_clrText;
        background = m_clrBackground;
    }
    CRect r = drawItem->rcItem;
    FillSolid(dc, r, background);
    r.DeflateRect(1, 1);
    if (drawItem->itemState & ODS_SELECTED)
        FrameSolid(dc, r, text);
    // Two insets of one pixel and the 2 added below put the word at 4 in an item starting at 0,
    // clear of the selection frame at 1.
    r.DeflateRect(1, 1);
    // The field itself comes with itemID -1, which is negative only after the cast from unsigned.
    // Rows with a real index, and a disabled combo, get no word.
    if (int(drawItem->itemID) >= 0 || disabled)
        return;
    // The face: the sample word, or "None".
    r.left += 2;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, text);
    const char16_t* word = m_clrBackground == kNone ? u"None" : u"Text";
    DrawTextW(dc, word, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
}
