/*
 * Gives a tool-bar button a colour of its own and a menu to change it. The constructor takes the
 * choices from the palette and starts with the colour remembered for the command id, if there is
 * one. OnClick settles which window gets the command, makes the menu through CreatePopupMenu and
 * marks it open; the menu clears that mark through OnPopupClosed when its window is destroyed.
 * Button and menu point at each other, so the button detaches a menu before dropping it.
 */
#include "featurepack/CMFCColorMenuButton.h"

#include "draw/CGdiObject.h"
#include "draw/FlatShapes.h"
#include "featurepack/CMFCColorPopupMenu.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "platform/window/SystemColors.h"

#include <map>

namespace {
// The colour last chosen for each command id (user-interface thread only).
std::map<UINT, COLORREF>& ColorMap()
{
    // Built on first use, so even a button constructed during static initialisation finds a
    // working map.
    static std::map<UINT, COLORREF> map;
    return map;
}
} // namespace

CMFCColorMenuButton::CMFCColorMenuButton(UINT id, LPCWSTR text, CPalette* palette)
    : CMFCToolBarMenuButton(id, nullptr, -1, text)
{
    // A palette without entries counts as no palette.
    const int count = palette ? palette->GetEntryCount() : 0;
    if (count > 0) {
        std::vector<PALETTEENTRY> entries(static_cast<size_t>(count));
        palette->GetPaletteEntries(0, UINT(count), entries.data());
        for (const PALETTEENTRY& e : entries)
            m_Colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
    } else {
        m_Colors = CMFCColorBar::GetDefaultColors();
    }
    const COLORREF shared = GetColorByCmdID(id);
    if (shared != 0xFFFFFFFF)
        m_Color = shared;
}

CMFCColorMenuButton::~CMFCColorMenuButton()
{
    // The menu is deleted after this body as a member; detached, it no longer calls OnPopupClosed
    // on a button half destroyed.
    if (m_pPopup)
        m_pPopup->DetachButton();
}

void CMFCColorMenuButton::SetColor(COLORREF color, BOOL)
{
    m_Color = color;
}

void CMFCColorMenuButton::EnableAutomaticButton(LPCWSTR label, COLORREF automatic, BOOL enable)
{
    // The empty label is the off state HasAutomaticButton tests, so a null or empty label disables
    // the button even with enable TRUE.
    m_strAutomaticButtonLabel = enable && label ? label : u"";
    m_clrAutomatic = automatic;
}

void CMFCColorMenuButton::EnableOtherButton(LPCWSTR label, BOOL enable)
{
    m_strOtherButtonLabel = enable && label ? label : u"";
}

void CMFCColorMenuButton::SetColorByCmdID(UINT id, COLORREF color)
{
    // Id 0 is not stored, so buttons without a command do not share a colour.
    if (id)
        ColorMap()[id] = color;
}

COLORREF CMFCColorMenuButton::GetColorByCmdID(UINT id)
{
    const auto found = ColorMap().find(id);
    return found == ColorMap().end() ? 0xFFFFFFFF : found->second;
}

void CMFCColorMenuButton::CopyFrom(const CMFCColorMenuButton& source)
{
    if (&source == this)
        return;
    m_nID = source.m_nID;
    m_iImage = source.m_iImage;
    m_nStyle = source.m_nStyle;
    m_strText = source.m_strText;
    m_Color = source.m_Color;
    m_clrAutomatic = source.m_clrAutomatic;
    m_Colors = source.m_Colors;
    m_nColumns = source.m_nColumns;
    m_strAutomaticButtonLabel = source.m_strAutomaticButtonLabel;
    m_strOtherButtonLabel = source.m_strOtherButtonLabel;
}

CMFCColorPopupMenu* CMFCColorMenuButton::CreatePopupMenu()
{
    return new CMFCColorPopupMenu(m_Colors, m_Color,
                                  HasAutomaticButton() ? m_strAutomaticButtonLabel.GetString() : nullptr,
                                  HasOtherButton() ? m_strOtherButtonLabel.GetString() : nullptr, m_nColumns,
                                  m_clrAutomatic, m_nID, this);
}

CMFCColorPopupMenu* CMFCColorMenuButton::GetPopupMenu() const
{
    return m_bPopupOpen && m_pPopup && ::IsWindow(m_pPopup->GetSafeHwnd()) ? m_pPopup.get() : nullptr;
}

BOOL CMFCColorMenuButton::OnClick(CWnd* window, BOOL)
{
    if (m_bPopupOpen || (m_nStyle & TBBS_DISABLED))
        return FALSE;
    // A tool bar passes its commands on to its parent; any other window takes them itself.
    HWND target = window ? window->GetSafeHwnd() : nullptr;
    if (window && dynamic_cast<CMFCToolBar*>(window))
        target = ::GetParent(target);
    // The menu of the last click (its window long gone) is replaced only now, outside its messages.
    if (m_pPopup)
        m_pPopup->DetachButton();
    m_pPopup.reset(CreatePopupMenu());
    if (!m_pPopup)
        return FALSE;
    const CPoint at = PopupPosition(window);
    // Set before Create, because a menu that closes while Create still runs clears the flag
    // through OnPopupClosed; set afterwards, it would stay on and block later clicks.
    m_bPopupOpen = TRUE;
    if (!m_pPopup->Create(CWnd::FromHandle(target), at.x, at.y)) {
        m_bPopupOpen = FALSE;
        return FALSE;
    }
    return TRUE;
}

void CMFCColorMenuButton::OnDraw(HDC dc, CMFCToolBar* bar, BOOL highlighted)
{
    CMFCToolBarMenuButton::OnDraw(dc, bar, highlighted);
    // The colour as a strip along the bottom of the button's part left of the arrow.
    const int inset = RibbonScale(3);
    // With RibbonScale returning its argument and m_rect.bottom 22, the strip runs from 15 to 19.
    // A button too narrow for it gives an empty rectangle and no strip.
    CRect strip(m_rect.left + inset, m_rect.bottom - inset - RibbonScale(4), m_rect.right - ArrowWidth() - inset,
                m_rect.bottom - inset);
    if (strip.IsRectEmpty())
        return;
    const bool disabled = (m_nStyle & TBBS_DISABLED) != 0;
    // 0xFFFFFFFF stands for no chosen colour, which shows as the automatic one.
    const COLORREF shown = m_Color == 0xFFFFFFFF ? m_clrAutomatic : m_Color;
    FillSolid(dc, strip, disabled ? GetSysColor(COLOR_BTNSHADOW) : shown);
    FrameSolid(dc, strip, GetSysColor(COLOR_BTNSHADOW));
}
