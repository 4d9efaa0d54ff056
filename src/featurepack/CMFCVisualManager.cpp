/*
 * Keeps the active visual manager and gives the plain look of bars, menus, captions, combo boxes
 * and tooltips. A manager that is not temporary takes the active place in its constructor,
 * deleting the one before it, and gives the place up in its destructor. Theme handles are opened
 * on construction, reopened when the system colours change and closed on destruction. The drawing
 * hooks keep no state between calls: they pick system colours from the flags passed in, paint into
 * the caller's device context and, where text follows, answer the colour to draw it in.
 */
#include "featurepack/CMFCVisualManager.h"

#include "controls/FlatPaint.h"
#include "controls/ToolTipControl.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "featurepack/CMenuImages.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"

// Lets CreateObject make the class through its CRuntimeClass. That needs a constructor callable
// without arguments, which the default of temporary provides, so a manager made this way is not
// temporary and becomes active.
IMPLEMENT_DYNCREATE(CMFCVisualManager, CObject)

namespace {
// The active manager, owned through this pointer: the next manager that is not temporary, or
// DestroyInstance, deletes it. Such a manager must therefore come from new.
CMFCVisualManager* g_instance = nullptr;
} // namespace

CMFCVisualManager::CMFCVisualManager(BOOL temporary) : m_bTemporary(temporary)
{
    if (!temporary) {
        // The old manager's destructor clears g_instance, so the new pointer is stored only after
        // the delete. At this point just the base part of the new manager has been built.
        if (g_instance && g_instance != this)
            delete g_instance;
        g_instance = this;
    }
    OpenThemes();
}

CMFCVisualManager::~CMFCVisualManager()
{
    CloseThemes();
    // A temporary manager, or one that has already been replaced, must not clear the pointer to
    // the active one.
    if (g_instance == this)
        g_instance = nullptr;
}

CMFCVisualManager* CMFCVisualManager::GetInstance()
{
    return g_instance;
}

CMFCVisualManager* CMFCVisualManager::SetDefaultManager(const CRuntimeClass* managerClass)
{
    // The old manager goes first, so if the creation below fails no manager is active and
    // GetInstance answers null.
    DestroyInstance();
    CObject* made = managerClass ? managerClass->CreateObject() : new CMFCVisualManager();
    auto* manager = dynamic_cast<CMFCVisualManager*>(made);
    // Either nothing was created or the object is of a class that is not a visual manager. The
    // object is deleted through CObject, and deleting null does nothing.
    if (!manager) {
        delete made;
        return nullptr;
    }
    // A manager made by name is not temporary; its constructor made it active.
    manager->OnUpdateSystemColors();
    return manager;
}

void CMFCVisualManager::DestroyInstance()
{
    // The destructor clears the pointer too. With no active manager this does nothing, so it can
    // be called repeatedly.
    delete g_instance;
    g_instance = nullptr;
}

// Overwrites the handles without closing them, so CloseThemes must have run first if any are open.
// OpenThemeData answers null for a class without theme data, and the handle then stays null.
void CMFCVisualManager::OpenThemes()
{
    m_hThemeWindow = OpenThemeData(nullptr, u"WINDOW");
    m_hThemeButton = OpenThemeData(nullptr, u"BUTTON");
    m_hThemeComboBox = OpenThemeData(nullptr, u"COMBOBOX");
    m_hThemeTreeView = OpenThemeData(nullptr, u"TREEVIEW");
    m_hThemeTab = OpenThemeData(nullptr, u"TAB");
}

void CMFCVisualManager::CloseThemes()
{
    // Walks the addresses of the members, so that each handle can be set to null after closing and
    // a second call closes nothing twice. A handle added to OpenThemes must be added to this list
    // as well.
    for (HTHEME* theme : {&m_hThemeWindow, &m_hThemeButton, &m_hThemeComboBox, &m_hThemeTreeView, &m_hThemeTab}) {
        if (*theme)
            CloseThemeData(*theme);
        *theme = nullptr;
    }
}

// An override that still uses the theme handles has to call this one, since the handles opened
// before a theme change are not renewed anywhere else.
void CMFCVisualManager::OnUpdateSystemColors()
{
    CloseThemes();
    OpenThemes();
}

BOOL CMFCVisualManager::GetToolTipInfo(CMFCToolTipInfo& params, UINT)
{
    // The caller's structure is reset to the defaults even though the answer is FALSE, so no
    // values from an earlier use remain in it.
    params = CMFCToolTipInfo();
    return FALSE;
}

void CMFCVisualManager::OnFillTooltip(HDC dc, CWnd*, const RECT& rect, COLORREF& text, COLORREF& line)
{
    // The theme's tooltip colours where the theme gives them, else the system's.
    const ToolTipColors theme = ToolTipThemeColors();
    // Each of the three colours falls back on its own, so a theme that gives only a face colour is
    // combined with the system's text and border colours.
    FillSolid(dc, rect, theme.face != CLR_NONE ? theme.face : GetSysColor(COLOR_INFOBK));
    text = theme.text != CLR_NONE ? theme.text : GetSysColor(COLOR_INFOTEXT);
    line = theme.edge != CLR_NONE ? theme.edge : GetSysColor(COLOR_WINDOWFRAME);
}

int CMFCVisualManager::GetSmartDockingTheme()
{
    return 0;
}

COLORREF CMFCVisualManager::RibbonCategoryColorToRGB(int)
{
    return 0xFFFFFFFF;
}

void CMFCVisualManager::OnDrawComboDropButton(HDC dc, const RECT& rect, BOOL disabled, BOOL droppedDown,
                                              BOOL highlighted, void*)
{
    FillSolid(dc, rect, GetSysColor(droppedDown || highlighted ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    // Disabled is tested first for the arrow but not for the fill: the arrow is grey whatever the
    // other flags say. Otherwise it is white on the highlight fill and black on the button face.
    CMenuImages::Draw(dc, CMenuImages::IdArrowDown, rect,
                      disabled ? CMenuImages::ImageGray
                               : (droppedDown || highlighted ? CMenuImages::ImageWhite : CMenuImages::ImageBlack));
}

void CMFCVisualManager::OnDrawComboBorder(HDC dc, const RECT& rect, BOOL disabled, BOOL, BOOL highlighted, void*)
{
    FrameSolid(dc, rect, GetSysColor(disabled ? COLOR_GRAYTEXT : (highlighted ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW)));
}

void CMFCVisualManager::OnDrawEditBorder(HDC dc, const RECT& rect, BOOL disabled, BOOL highlighted, void*)
{
    FrameSolid(dc, rect, GetSysColor(disabled ? COLOR_GRAYTEXT : (highlighted ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW)));
}

void CMFCVisualManager::OnFillBarBackground(HDC dc, CBasePane*, const RECT& rectClient, const RECT& rectClip, BOOL)
{
    // A clip rectangle that is not empty is filled as given, without being cut to rectClient.
    FillSolid(dc, IsRectEmpty(&rectClip) ? rectClient : rectClip, GetSysColor(COLOR_BTNFACE));
}

void CMFCVisualManager::OnDrawSeparator(HDC dc, CBasePane*, const RECT& rect, BOOL horizontal)
{
    // The line is one pixel thick through the middle. For a horizontal bar and a rectangle from x
    // 10 to 16, x is 13 and the column from 13 to 14 is filled over the full height.
    const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    FillSolid(dc, horizontal ? RECT{x, rect.top, x + 1, rect.bottom} : RECT{rect.left, y, rect.right, y + 1},
              GetSysColor(COLOR_BTNSHADOW));
}

BOOL CMFCVisualManager::IsHighlightWholeMenuItem()
{
    return FALSE;
}

COLORREF CMFCVisualManager::GetHighlightedMenuItemTextColor()
{
    return GetSysColor(COLOR_HIGHLIGHTTEXT);
}

COLORREF CMFCVisualManager::GetStatusBarPaneTextColor(UINT paneStyle, COLORREF paneColor)
{
    // The disabled bit wins over the pane's own colour, which is used only for an enabled pane
    // that has one.
    if (paneStyle & kStatusPaneDisabled)
        return GetSysColor(COLOR_GRAYTEXT);
    return paneColor == 0xFFFFFFFF ? GetSysColor(COLOR_BTNTEXT) : paneColor;
}

COLORREF CMFCVisualManager::OnFillOutlookPageButton(HDC dc, const RECT& rect, BOOL highlighted, BOOL pressed)
{
    FillSolid(dc, rect, GetSysColor(pressed ? COLOR_BTNSHADOW : highlighted ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    return GetSysColor(COLOR_BTNTEXT);
}

COLORREF CMFCVisualManager::GetToolbarDisabledTextColor()
{
    return GetSysColor(COLOR_GRAYTEXT);
}

COLORREF CMFCVisualManager::GetToolbarButtonTextColor(CBasePane*, int state, BOOL disabled, BOOL, BOOL)
{
    // Goes through the virtual hook, so a manager that overrides only GetToolbarDisabledTextColor
    // changes disabled buttons here too.
    if (disabled)
        return GetToolbarDisabledTextColor();
    return GetSysColor(state == 0 ? COLOR_BTNTEXT : COLOR_HOTLIGHT);
}

BOOL CMFCVisualManager::AlwaysHighlight3DTabs()
{
    return FALSE;
}

SIZE CMFCVisualManager::GetNcBtnSize(BOOL small)
{
    return SIZE{GetSystemMetrics(small ? SM_CXSMSIZE : SM_CXSIZE), GetSystemMetrics(small ? SM_CYSMSIZE : SM_CYSIZE)};
}

void CMFCVisualManager::AdjustTabTextRect(RECT&) {}

COLORREF CMFCVisualManager::OnDrawPaneCaption(HDC dc, CBasePane*, BOOL active, const RECT& rectCaption, const RECT&)
{
    FillSolid(dc, rectCaption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    return GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
}

COLORREF CMFCVisualManager::OnFillMiniFrameCaption(HDC dc, const RECT& rectCaption, BOOL active, BOOL)
{
    FillSolid(dc, rectCaption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    return GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
}

void CMFCVisualManager::OnDrawMenuItemButton(HDC dc, const RECT& rectButton, BOOL)
{
    // The divider lies one pixel to the left of the button rectangle, outside it, and stops 4
    // pixels short at both ends. For a button at 100, 0, 120, 22 it covers x 99 to 100 and y 4 to
    // 18.
    FillSolid(dc, RECT{rectButton.left - 1, rectButton.top + 4, rectButton.left, rectButton.bottom - 4},
              GetSysColor(COLOR_BTNSHADOW));
}

void CMFCVisualManager::OnDrawScrollButtons(HDC dc, const RECT& rect, int imageId)
{
    FillSolid(dc, rect, GetSysColor(COLOR_BTNFACE));
    // The number is cast to an image id without a range check, so the caller must pass one of the
    // CMenuImages ids.
    CMenuImages::Draw(dc, CMenuImages::IMAGES_IDS(imageId), rect);
}

void CMFCVisualManager::OnDrawTaskSeparator(HDC dc, const RECT& rect)
{
    // Half the height is rounded down: from top 20 to bottom 31 the line is at 20 + 5 = 25.
    const int y = rect.top + (rect.bottom - rect.top) / 2;
    FillSolid(dc, RECT{rect.left, y, rect.right, y + 1}, GetSysColor(COLOR_BTNSHADOW));
}

void CMFCVisualManager::OnFillToolBarButton(HDC dc, CBasePane*, const RECT& rect, int state, BOOL checked)
{
    // A normal, unchecked button draws nothing, and the bar's background shows through.
    if (state == 0 && !checked)
        return;
    // Pressed wins over checked: state 2 gets the highlight colour, while a highlighted or merely
    // checked button gets the button face. The brush is created for this call and must be deleted
    // after use; the stock brush of the frame must not be.
    HBRUSH brush = CreateSolidBrush(GetSysColor(state == 2 ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    FrameRect(dc, &rect, HBRUSH(GetStockObject(GRAY_BRUSH)));
}
