/*
 * Adapts the framework's ribbon button to the program's labels, icons, menu rows and tooltips. The
 * common class settles label wrapping, icon ownership and the arrow, and the classes derived from
 * it adjust sizes, painting or texts. Menu items keep their margins in m_szMargin, which is
 * refreshed before measuring and after a rectangle change, because painting places the check box
 * and label from it. Undo and redo buttons share one function pointer for action names; while it
 * is null their tips name no action.
 */
#include "ui/extensions/CVLMFCRibbonButton.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMenuImages.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemMetrics.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVLMFCRibbonButton, CMFCRibbonButton)
IMPLEMENT_DYNCREATE(CVLMFCRibbonButtonToggleState, CVLMFCRibbonButton)
IMPLEMENT_DYNCREATE(CVLMFCRibbonButtonMenuItem, CVLMFCRibbonButton)
IMPLEMENT_DYNCREATE(CVLMFCRibbonButtonNewItems, CVLMFCRibbonButton)
IMPLEMENT_DYNCREATE(CVLMFCRibbonButtonUndoRedo, CMFCRibbonButton)

namespace {
CVLMFCRibbonButtonUndoRedo::ActionNameSource g_actionNames = nullptr;

int ScaleX(int n)
{
    // MulDiv rounds to the nearest integer: at 144 DPI 22 becomes 33, and 5 becomes 8 (7.5 rounded
    // up).
    return MulDiv(n, int(GetDpiForSystem()), 96);
}
} // namespace

CVLMFCRibbonButton::CVLMFCRibbonButton(UINT id, LPCWSTR label, int smallImage, int largeImage, BOOL wrap)
    : CMFCRibbonButton(id, label, smallImage, largeImage, FALSE), m_bWrapText(wrap)
{
    // Has to follow the base constructor, which has taken the label by then; with no word indexes
    // left the label has no place to break.
    if (!m_bWrapText)
        m_arWordIndexes.clear();
}

CVLMFCRibbonButton::CVLMFCRibbonButton(UINT id, LPCWSTR label)
    : CMFCRibbonButton(id, label, nullptr, FALSE, nullptr, TRUE, FALSE), m_bWrapText(TRUE)
{
}

void CVLMFCRibbonButton::SetIcon(HICON icon)
{
    if (m_bAutoDestroyIcon) {
        // The icon the button holds may come back: keep it then.
        if (m_hIcon && m_hIcon != icon)
            DestroyIcon(m_hIcon);
        // The small handle may equal the large one, already handled above; the last test keeps it
        // from being destroyed twice.
        if (m_hIconSmall && m_hIconSmall != icon && m_hIconSmall != m_hIcon)
            DestroyIcon(m_hIconSmall);
    }
    m_hIcon = icon;
    m_hIconSmall = nullptr;
    // Set only now, because the test above needs the flag as it stood for the old icons.
    m_bAutoDestroyIcon = TRUE;
    m_bAlphaBlendIcon = FALSE;
}

void CVLMFCRibbonButton::SetText(LPCWSTR text)
{
    CMFCRibbonButton::SetText(text);
    if (!m_bWrapText)
        m_arWordIndexes.clear();
}

CSize CVLMFCRibbonButton::GetSize(HDC dc)
{
    if (!m_bIsVisible)
        return CSize(0, 0);
    return CMFCRibbonButton::GetSize(dc);
}

void CVLMFCRibbonButton::DrawDropDownArrow(HDC dc, const CRect& rect, BOOL)
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const BOOL dark = manager && manager->m_bDarkWindow;
    const COLORREF shadow = dark ? RGB(0, 0, 0) : RGB(255, 255, 255);
    const COLORREF arrow = m_bIsDisabled ? RGB(128, 128, 128) : dark ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // The contrasting copy sits one pixel lower and is drawn first, so the arrow covers it where
    // they overlap.
    CRect lower = rect;
    lower.OffsetRect(0, 1);
    CMenuImages::DrawInColor(dc, CMenuImages::IdArrowDown, lower, shadow);
    CMenuImages::DrawInColor(dc, CMenuImages::IdArrowDown, rect, arrow);
}

CVLMFCRibbonButtonToggleState::CVLMFCRibbonButtonToggleState() : CVLMFCRibbonButton(cmd::kCollapseRibbon, u"Collapse the ribbon")
{
}

CVLMFCRibbonButtonToggleState::~CVLMFCRibbonButtonToggleState()
{
    if (m_hIconSecond)
        DestroyIcon(m_hIconSecond);
}

void CVLMFCRibbonButtonToggleState::SetSecondIcon(HICON icon)
{
    if (m_hIconSecond && m_hIconSecond != icon)
        DestroyIcon(m_hIconSecond);
    m_hIconSecond = icon;
}

BOOL CVLMFCRibbonButtonToggleState::IsRibbonCollapsed() const
{
    // A button without a ribbon bar counts as expanded, so it shows m_hIcon and the collapse
    // texts.
    return m_pRibbonBar && (m_pRibbonBar->GetHideFlags() & AFX_RIBBONBAR_HIDE_ELEMENTS);
}

CString CVLMFCRibbonButtonToggleState::GetToolTipText() const
{
    return IsRibbonCollapsed() ? u"Expand the ribbon" : u"Collapse the ribbon";
}

CString CVLMFCRibbonButtonToggleState::GetDescriptionText() const
{
    return IsRibbonCollapsed() ? u"Keep the ribbon open." : u"Show only the tab names.";
}

void CVLMFCRibbonButtonToggleState::DrawImage(HDC dc, RibbonImageType, CRect rectImage)
{
    HICON icon = IsRibbonCollapsed() ? m_hIconSecond : m_hIcon;
    if (!icon)
        return;
    const int size = ScaleX(16);
    DrawIconEx(dc, rectImage.left, rectImage.top, icon, size, size, 0, nullptr, DI_NORMAL);
}

void CVLMFCRibbonButtonMenuItem::SetMenuMargins()
{
    m_szMargin = CSize(ScaleX(22), MulDiv(5, int(GetDpiForSystem()), 96));
}

CSize CVLMFCRibbonButtonMenuItem::LabelSize(HDC dc) const
{
    // Measured with the font selected in dc. An empty label still gets the font's height, so its
    // row does not shrink to the margins.
    const CString shown = RibbonShownText(m_strText);
    SIZE size{0, 0};
    if (!shown.IsEmpty())
        GetTextExtentPoint32W(dc, shown.GetString(), shown.GetLength(), &size);
    else {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    return CSize(size.cx, size.cy);
}

void CVLMFCRibbonButtonMenuItem::OnAfterChangeRect(HDC dc)
{
    CVLMFCRibbonButton::OnAfterChangeRect(dc);
    if (m_bQuickAccessMode)
        return;
    SetMenuMargins();
}

CSize CVLMFCRibbonButtonMenuItem::GetRegularSize(HDC dc)
{
    if (m_bQuickAccessMode)
        return GetCompactSize(dc);
    SetMenuMargins();
    const CSize label = LabelSize(dc);
    const BOOL largeRight = HasLargeImage() && m_bTextAlwaysOnRight;
    CSize margin = m_szMargin;
    // Outside the quick-access tool bar a menu item shows no image.
    const CSize image(0, 0);
    if (largeRight)
        margin.cy = ScaleX(5);
    // At 96 DPI a plain item with a 50 by 15 label is 44 + 50 + 22 = 116 wide and 15 + 10 + 10 =
    // 35 high. A sub-menu adds 12 to the width, and a split item with a command and a label 4
    // more.
    int width = image.cx + 2 * margin.cx;
    if (!m_strText.IsEmpty())
        width += label.cx + margin.cx;
    if (largeRight)
        width += margin.cx + (m_strText.IsEmpty() ? 0 : margin.cx);
    if (HasMenu())
        width += ScaleX(12) + (m_bSplit && m_nID && !m_strText.IsEmpty() ? ScaleX(4) : 0);
    int height = std::max<int>(label.cy, image.cy) + 2 * margin.cy;
    if (image.cy == 0)
        height += 2 * margin.cy;
    return CSize(width, height);
}

CSize CVLMFCRibbonButtonMenuItem::GetIntermediateSize(HDC dc)
{
    if (m_bQuickAccessMode)
        return GetCompactSize(dc);
    SetMenuMargins();
    const CSize label = LabelSize(dc), image = GetSmallImageSize();
    // Unlike the regular size, this one reserves room for the small image: at 96 DPI a 50 by 15
    // label, a 16 by 16 image and no menu give 66 + 50 + 16 + 1 = 133 by 20 + 16 - 3 = 33.
    const int width = (HasMenu() ? ScaleX(12) : 0) + 3 * m_szMargin.cx + label.cx + image.cx + 1;
    const int height = 4 * m_szMargin.cy + std::max<int>(label.cy, std::max<int>(image.cy, 16)) - 3;
    return CSize(width, height);
}

void CVLMFCRibbonButtonMenuItem::DrawImage(HDC dc, RibbonImageType type, CRect rectImage)
{
    if (!m_bQuickAccessMode)
        return; // images of the category's lists are not drawn in menus
    CVLMFCRibbonButton::DrawImage(dc, type, rectImage);
}

void CVLMFCRibbonButtonMenuItem::OnDraw(HDC dc)
{
    if (m_bQuickAccessMode || m_rect.IsRectEmpty()) {
        CVLMFCRibbonButton::OnDraw(dc);
        return;
    }
    // Split items highlight the part whose menu is open, else the command part.
    const BOOL savedHighlighted = m_bIsHighlighted, savedCommand = m_bCommandHighlighted,
               savedMenu = m_bMenuHighlighted;
    // Changed for this paint alone; the saved flags go back at the end, so each early exit must
    // come before this step.
    if (m_bSplit && (m_bIsFocused || m_bIsHighlighted || m_bIsDroppedDown))
        SetPartsHighlighted(!m_bIsDroppedDown, m_bIsDroppedDown);
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    CMFCVisualManager* base = CMFCVisualManager::GetInstance();
    // The application menu's items are not in menu mode, so the manager would fill a checked row: the
    // check is shown in its box below, the row is filled only as any item's is.
    const BOOL checked = m_bIsChecked;
    if (!IsCheckShownInMenu())
        m_bIsChecked = FALSE;
    // The fill covers the row and yields its text colour, so it precedes the other drawing; -1
    // means no colour was given and becomes black.
    COLORREF text = base ? base->OnFillRibbonButton(dc, this) : COLORREF(-1);
    // Restored at once, because the check box test below reads it.
    m_bIsChecked = checked;
    if (text == COLORREF(-1))
        text = RGB(0, 0, 0);
    const COLORREF oldText = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    if (m_bIsChecked && manager) {
        // In a row 35 high starting at 0,0 the box ends up, at 96 DPI, as left 3, top 9, right 20,
        // bottom 27.
        CRect box(m_rect.left, m_rect.top, m_rect.left + m_szMargin.cx, m_rect.bottom);
        box.DeflateRect(ScaleX(2), MulDiv(8, int(GetDpiForSystem()), 96));
        box.left += 1;
        box.top += 1;
        if (!m_bIsHighlighted)
            manager->OnDrawRibbonMenuCheckFrame(dc, this, box);
        manager->DrawMenuCheckGlyph(dc, box);
    }
    const CString shown = RibbonShownText(m_strText);
    CRect label = m_rect;
    // The check column is skipped for unchecked items too, so the labels line up, 26 pixels in at
    // 96 DPI.
    label.left += m_szMargin.cx + ScaleX(4);
    DrawTextW(dc, shown.GetString(), shown.GetLength(), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    if (HasMenu()) {
        // The sub-menu arrow: the Marlett "4" (pointing right), right-aligned.
        CRect arrow(m_rect.right - ScaleX(16), m_rect.top, m_rect.right - ScaleX(4), m_rect.bottom);
        CMenuImages::DrawInColor(dc, CMenuImages::IdArrowRight, arrow, text);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    // Drawn before the flags are restored, so the border sees the same highlighted part as the
    // fill did.
    if (base)
        base->OnDrawRibbonButtonBorder(dc, this);
    m_bIsHighlighted = savedHighlighted;
    m_bCommandHighlighted = savedCommand;
    m_bMenuHighlighted = savedMenu;
}

CSize CVLMFCRibbonButtonNewItems::GetSize(HDC dc)
{
    CSize size = CVLMFCRibbonButton::GetSize(dc);
    // A hidden button must stay 0 wide. Otherwise the width is only raised: a minimum of 60 turns
    // 45 into 60 and leaves 80 alone.
    if (m_bIsVisible)
        size.cx = std::max<int>(size.cx, m_nMinWidth);
    return size;
}

void CVLMFCRibbonButtonUndoRedo::SetActionNameSource(ActionNameSource source)
{
    g_actionNames = source;
}

CString CVLMFCRibbonButtonUndoRedo::GetToolTipText() const
{
    if (!m_bQuickAccessMode && m_bAlwaysShowDescription && !m_strDescription.IsEmpty())
        return CString();
    const BOOL undo = m_nID == cmd::kUndo || m_nID == cmd::kEditUndo, redo = m_nID == cmd::kRedo || m_nID == cmd::kEditRedo;
    if (!undo && !redo)
        return CString();
    CString name = g_actionNames ? g_actionNames(redo) : CString();
    // The space travels with the name, so one format serves both cases: "Undo Typing (Ctrl+Z)" for
    // the name "Typing", "Undo (Ctrl+Z)" for none.
    if (!name.IsEmpty())
        name += u" ";
    CString tip;
    tip.Format(undo ? u"Undo %s(Ctrl+Z)" : u"Redo %s(Ctrl+Y)", name.GetString());
    return tip;
}
