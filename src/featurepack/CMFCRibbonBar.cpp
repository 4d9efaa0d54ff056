/*
 * Holds the ribbon's categories, lays out and paints its parts, and turns mouse and keyboard input
 * into commands for the frame. RecalcLayout gives the parts their rectangles, and painting, hit
 * testing and key tips all read those, so a change of content or state has to be followed by a
 * layout, and by RecalcFrameLayout when the ribbon's height changes. WindowProc passes input to
 * the handlers, which share plain pointers to the active category and to the highlighted, pressed
 * and focused elements; ForgetElement clears the element pointers before an element goes. One
 * pop-up at most is open, in m_pCategoryPopup, and closing it restores the ribbon's own layout.
 */
#include "featurepack/CMFCRibbonBar.h"

#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonColorButton.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "featurepack/CMFCRibbonGallery.h"
#include "featurepack/CMFCRibbonMainPanel.h"
#include "featurepack/CMFCRibbonRichEditCtrl.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "featurepack/CMFCToolTipCtrl.h"
#include "featurepack/CMFCVisualManager.h"
#include "framework/ControlMessages.h"
#include "framework/MenuTracking.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <utility>

namespace {
// This number must differ from the other ribbon messages: they are cases of one switch in
// WindowProc, where equal values do not compile.
constexpr UINT kRibbonEndKeyboardFocus = kRibbonClosePopup + 1;
}

namespace {
// The halves are sign-extended, because with the mouse captured the pointer can be left of or
// above the window: a low word of 0xFFFF must read as -1, not 65535.
CPoint PointOf(LPARAM lParam)
{
    return CPoint(int16_t(LOWORD(WPARAM(lParam))), int16_t(HIWORD(WPARAM(lParam))));
}

// Measures with whatever font is selected into the DC, so the caller selects the ribbon's font
// first. The size stays 0 by 0 when the call fails.
CSize TextExtent(HDC dc, const CString& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return CSize(size.cx, size.cy);
}

// The DC of the ribbon's window with its font, for measuring.
class CRibbonDC {
public:
    // Selects the ribbon's font for the lifetime of the object, so the text measured by the layout
    // matches what DoPaint draws with the same GetFont.
    explicit CRibbonDC(const CMFCRibbonBar& bar) : m_window(bar.GetSafeHwnd())
    {
        m_dc = GetDC(m_window);
        m_old = SelectObject(m_dc, bar.GetFont());
    }
    ~CRibbonDC()
    {
        // The old font goes back before the DC is released: GetFont may later delete the ribbon's
        // font, and a font must not be selected into a DC when that happens.
        SelectObject(m_dc, m_old);
        ReleaseDC(m_window, m_dc);
    }
    operator HDC() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_old;
};
} // namespace

CMFCRibbonBar::CMFCRibbonBar(BOOL replaceFrameCaption) : m_bReplaceFrameCaption(replaceFrameCaption)
{
    m_QAToolbar.SetParents(this, nullptr, nullptr);
    m_QAToolbar.SetParentsOfButtons(this);
    const UINT captionCommands[3] = {SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
    for (int i = 0; i < 3; ++i) {
        // The array's buttons were built by their default constructor and cannot be given a
        // command that way, so each is destroyed and built again in place. The order is fixed:
        // RecalcLayout places index 2, close, at the right edge and switches index 1 between
        // maximize and restore.
        m_CaptionButtons[i].~CMFCRibbonCaptionButton();
        new (&m_CaptionButtons[i]) CMFCRibbonCaptionButton(captionCommands[i]);
        m_CaptionButtons[i].SetParents(this, nullptr, nullptr);
    }
}

CMFCRibbonBar::~CMFCRibbonBar()
{
    // The pop-up was made with pointers to this bar and to a category or panel of it, so it goes
    // while those members still exist.
    m_pCategoryPopup.reset();
    m_pToolTip.reset();
    if (m_hFont)
        DeleteObject(m_hFont);
}

// Needs a parent that already has a window. The ribbon is created with an empty rectangle, and the
// layout runs again on each WM_SIZE once it is given a real size.
BOOL CMFCRibbonBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    if (!CreateEx(0, nullptr, u"Ribbon", (style | WS_CHILD | WS_CLIPSIBLINGS) & ~0x3800u, CRect(0, 0, 0, 0), parent,
                  id))
        return FALSE;
    m_hParentFrame = parent->GetSafeHwnd();
    m_pToolTip = std::make_unique<CMFCToolTipCtrl>();
    // A tooltip that cannot be created does not fail the ribbon: the pointer is left null, and the
    // code that uses it tests for that.
    if (!m_pToolTip->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
        m_pToolTip.reset();
    else
        m_pToolTip->SetFixedWidth(m_nTooltipWidthRegular, m_nTooltipWidthLargeImage);
    RecalcLayout();
    return TRUE;
}

// The two flags are read only when a tip is about to show, in OnNeedToolTipText, so a tip that is
// already up has to be taken down here.
void CMFCRibbonBar::EnableToolTips(BOOL enable, BOOL enableDescription)
{
    m_bToolTip = enable;
    m_bToolTipDescr = enableDescription;
    if (!enable && m_pToolTip)
        m_pToolTip->Pop();
}

// May be called before Create: the widths are kept and handed to the tooltip when it is made.
void CMFCRibbonBar::SetTooltipFixedWidth(int regular, int largeImage)
{
    m_nTooltipWidthRegular = regular;
    m_nTooltipWidthLargeImage = largeImage;
    if (m_pToolTip)
        m_pToolTip->SetFixedWidth(regular, largeImage);
}

// Makes the tooltip's tool follow the highlighted element. RelayToTip in WindowProc calls it just
// before it passes a message on, so the tip judges the pointer against the current element's
// rectangle.
void CMFCRibbonBar::UpdateToolTipTool()
{
    CMFCRibbonBaseElement* element = m_pHighlighted;
    // Tabs name their category already; the tip of a disabled element would only repeat it.
    if (element && (dynamic_cast<CMFCRibbonTab*>(element) || element->IsDisabled()))
        element = nullptr;
    // The tool is changed only when the element differs from the last one; otherwise each pointer
    // move over the same button would set it again.
    if (element == m_pTipElement || !m_pToolTip)
        return;
    m_pTipElement = element;
    const CRect rect = element ? element->GetRect() : CRect();
    m_pToolTip->FollowPart(this, element ? &rect : nullptr);
}

// Answers the tooltip's request for its text. An empty text is put in first, so each early return
// below leaves the tip without text: tips switched off, no element, key tips showing, or a pop-up
// open.
void CMFCRibbonBar::OnNeedToolTipText(NMHDR* header)
{
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    info->szText[0] = 0;
    info->lpszText = info->szText;
    CMFCRibbonBaseElement* element = m_pTipElement;
    if (!m_bToolTip || !element || !m_pToolTip || m_nKeyTipsLevel || m_pCategoryPopup)
        return;
    // The tooltip receives only a pointer to the text, so the string is kept in a member that
    // outlives this call.
    m_strTipText = element->GetToolTipText();
    if (m_strTipText.IsEmpty())
        return;
    m_pToolTip->SetDescription(m_bToolTipDescr ? element->GetDescription() : CString());
    m_pToolTip->SetLargeImageTip(element->CanBeLarge() && element->IsLargeMode());
    // The tips of a category's elements open below the ribbon, where they cover none of its buttons.
    CPoint at(element->GetRect().left, element->GetRect().bottom);
    if (element->GetParentCategory() && element->GetParentCategory() == m_pActiveCategory && !element->IsQATMode())
        at.y = std::max(int(at.y), int(m_rectCategory.bottom));
    ::ClientToScreen(m_hWnd, &at);
    m_pToolTip->SetLocation(at);
    info->lpszText = const_cast<LPWSTR>(m_strTipText.GetString());
}

HFONT CMFCRibbonBar::GetFont() const
{
    // The message font at the screen's DPI: the ribbon's labels read like the dialogs'. It is made
    // again when the DPI has changed since (the stock font follows the DPI in force).
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    LOGFONTW made{};
    if (m_hFont && GetObjectW(m_hFont, sizeof(made), &made) && made.lfHeight == font.lfHeight)
        return m_hFont;
    // The font is made on first use, which may be inside a const call such as a measurement. Once
    // the height differs the old handle is deleted, so callers ask for the font each time instead
    // of keeping the handle.
    auto* self = const_cast<CMFCRibbonBar*>(this);
    if (m_hFont)
        DeleteObject(m_hFont);
    self->m_hFont = CreateFontIndirectW(&font);
    return m_hFont;
}

namespace {

// A category of the runtime class when one is given (null when the class makes no category), else a
// plain one, named, with its images' sizes, standing on the ribbon.
CMFCRibbonCategory* MakeCategory(CMFCRibbonBar* bar, LPCWSTR name, SIZE smallImage, SIZE largeImage,
                                 const CRuntimeClass* runtimeClass)
{
    if (!runtimeClass)
        return new CMFCRibbonCategory(bar, name, smallImage, largeImage);
    // CreateObject gives null for a class that cannot be created dynamically. The cast of null is
    // null again and deleting null does nothing, so that case takes the same way out as an object
    // of another type.
    CObject* made = runtimeClass->CreateObject();
    auto* category = dynamic_cast<CMFCRibbonCategory*>(made);
    if (!category) {
        delete made;
        return nullptr;
    }
    // An object made through its runtime class got no constructor arguments, so the name, the
    // ribbon and the scaled image sizes are set afterwards.
    category->SetName(name);
    category->SetParentRibbonBar(bar);
    category->GetSmallImages().SetImageSize(CSize(RibbonScale(smallImage.cx), RibbonScale(smallImage.cy)));
    category->GetLargeImages().SetImageSize(CSize(RibbonScale(largeImage.cx), RibbonScale(largeImage.cy)));
    return category;
}

} // namespace

// Returns null without a name, and also when the runtime class makes no category, since the
// overload below passes null through. The two unnamed numbers are not used.
CMFCRibbonCategory* CMFCRibbonBar::AddCategory(LPCWSTR name, UINT, UINT, SIZE smallImage, SIZE largeImage, int index,
                                               const CRuntimeClass* runtimeClass)
{
    if (!name)
        return nullptr;
    return AddCategory(MakeCategory(this, name, smallImage, largeImage, runtimeClass), index);
}

// Takes ownership of the category and puts it in the list at the index; a negative index or one
// beyond the end means the end. No layout is done here.
CMFCRibbonCategory* CMFCRibbonBar::AddCategory(CMFCRibbonCategory* category, int index)
{
    if (!category)
        return nullptr;
    category->SetParentRibbonBar(this);
    // At the end means before the print-preview category, which stays last.
    const int end = GetCategoryCount() - (m_pPrintPreviewCategory && category != m_pPrintPreviewCategory ? 1 : 0);
    if (index < 0 || index > end)
        index = end;
    m_arCategories.emplace(m_arCategories.begin() + index, category);
    // The first visible category without a context becomes the active one. Context categories,
    // with an ID other than 0, are never chosen here.
    if (!m_pActiveCategory && category->IsVisible() && category->GetContextID() == 0)
        m_pActiveCategory = category;
    return category;
}

CMFCRibbonCategory* CMFCRibbonBar::GetCategory(int i) const
{
    return i >= 0 && i < GetCategoryCount() ? m_arCategories[size_t(i)].get() : nullptr;
}

int CMFCRibbonBar::GetCategoryIndex(const CMFCRibbonCategory* category) const
{
    for (int i = 0; i < GetCategoryCount(); ++i)
        if (m_arCategories[size_t(i)].get() == category)
            return i;
    return -1;
}

// Shows another category's content. Force does two things: it admits a hidden category and it
// repeats the work for the one already active. A category that is not in the list is refused even
// then, which includes the main category.
BOOL CMFCRibbonBar::SetActiveCategory(CMFCRibbonCategory* category, BOOL force)
{
    if (!category || (!category->IsVisible() && !force) || GetCategoryIndex(category) < 0)
        return FALSE;
    if (category == m_pActiveCategory && !force)
        return TRUE;
    // The edit, the keyboard focus and the highlight may belong to the tab being left, so they are
    // ended while it is still the active one.
    CloseElementEdit(nullptr);
    SetKeyboardFocus(nullptr);
    SetHighlighted(nullptr, CPoint(-1, -1));
    m_pActiveCategory = category;
    // The tab's command states were not kept while it was hidden: they are brought up to date before it shows.
    UpdateShownCommandStates();
    RecalcLayout();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

void CMFCRibbonBar::ShowCategory(int index, BOOL show)
{
    if (CMFCRibbonCategory* category = GetCategory(index))
        category->SetVisible(show);
}

// Shows or hides each category of the context together with their shared caption. It calls no
// layout itself, so tabs keep their old places until the next RecalcLayout.
void CMFCRibbonBar::ShowContextCategories(UINT contextId, BOOL show)
{
    for (const auto& category : m_arCategories)
        if (category->GetContextID() == contextId) {
            category->SetVisible(show);
            // The walk goes left while the loop hides from left to right, so it cannot stop on
            // another tab of the same context. With Home at 0, View at 1 and the context at 2 and
            // 3, hiding it while 3 is active ends on View. When nothing is visible to the left the
            // active category is null, and RecalcLayout chooses one.
            if (!show && category.get() == m_pActiveCategory)
                m_pActiveCategory = NextVisibleCategory(-1);
        }
    if (CMFCRibbonContextCaption* caption = FindContextCaption(contextId))
        caption->SetVisible(show);
}

// Activates the first visible category of the context in list order. It returns FALSE while they
// are hidden, so ShowContextCategories has to come first.
BOOL CMFCRibbonBar::ActivateContextCategory(UINT contextId)
{
    for (const auto& category : m_arCategories)
        if (category->GetContextID() == contextId && category->IsVisible())
            return SetActiveCategory(category.get());
    return FALSE;
}

CMFCRibbonContextCaption* CMFCRibbonBar::FindContextCaption(UINT contextId) const
{
    for (const auto& caption : m_arContextCaptions)
        if (caption->GetContextID() == contextId)
            return caption.get();
    return nullptr;
}

// Searches the categories, then the elements at the end of the tab row, then the main category;
// the first match wins. The quick-access tool bar is left out, as its buttons are copies of what
// is found here. visibleOnly filters categories only.
CMFCRibbonBaseElement* CMFCRibbonBar::FindByID(UINT id, BOOL visibleOnly) const
{
    for (const auto& category : m_arCategories) {
        if (visibleOnly && !category->IsVisible())
            continue;
        if (CMFCRibbonBaseElement* element = category->FindByID(id))
            return element;
    }
    for (const auto& element : m_arTabElements)
        if (element->GetID() == id)
            return element.get();
    if (m_pMainCategory)
        return m_pMainCategory->FindByID(id);
    return nullptr;
}

// The bar keeps a plain pointer and does not delete the button. The size is stored unscaled;
// RecalcLayout scales it and limits its height to the tab row.
void CMFCRibbonBar::SetApplicationButton(CMFCRibbonButton* button, SIZE size)
{
    m_pMainButton = button;
    m_sizeMainButton = size;
    if (button)
        button->SetParents(this, nullptr, nullptr);
}

CMFCRibbonCategory* CMFCRibbonBar::AddMainCategory(LPCWSTR name, UINT, UINT, SIZE smallImage, SIZE largeImage,
                                                   const CRuntimeClass* runtimeClass)
{
    // The new category is made before the old one is touched, so a runtime class that fails leaves
    // the present main category in place.
    CMFCRibbonCategory* made = MakeCategory(this, name ? name : u"", smallImage, largeImage, runtimeClass);
    if (!made)
        return nullptr;
    // The reset below deletes the old category with its elements, so each is first removed from
    // the pointers to the highlighted, pressed or focused element and the tip.
    if (m_pMainCategory)
        for (int p = 0; p < m_pMainCategory->GetPanelCount(); ++p)
            for (int i = 0; i < m_pMainCategory->GetPanel(p)->GetCount(); ++i)
                ForgetElement(m_pMainCategory->GetPanel(p)->GetElement(i));
    m_pMainCategory.reset(made);
    m_pMainCategory->SetTabVisible(FALSE);
    // This panel is what GetMainPanel later finds by its type, and its presence makes the
    // application button open a panel instead of a plain menu.
    m_pMainCategory->TakePanel(new CMFCRibbonMainPanel(name ? name : u""));
    return m_pMainCategory.get();
}

CMFCRibbonMainPanel* CMFCRibbonBar::GetMainPanel() const
{
    if (!m_pMainCategory)
        return nullptr;
    for (int p = 0; p < m_pMainCategory->GetPanelCount(); ++p)
        if (auto* panel = dynamic_cast<CMFCRibbonMainPanel*>(m_pMainCategory->GetPanel(p)))
            return panel;
    return nullptr;
}

CMFCRibbonPanelMenu* CMFCRibbonBar::GetApplicationMenu() const
{
    // The middle test matters when there is no main panel: a category's pop-up has no panel
    // either, and two nulls would count as a match.
    return m_pCategoryPopup && m_pCategoryPopup->GetPanel() && m_pCategoryPopup->GetPanel() == GetMainPanel()
               ? m_pCategoryPopup.get()
               : nullptr;
}

// With a main panel the application button opens it as a pop-up below itself; without one the
// button's own sub-items are shown as an ordinary menu, and a button with neither does nothing.
void CMFCRibbonBar::ShowApplicationMenu()
{
    if (!m_pMainButton)
        return;
    CMFCRibbonMainPanel* panel = GetMainPanel();
    if (!panel) {
        if (m_pMainButton->GetSubItemCount() > 0)
            ShowElementMenu(m_pMainButton);
        return;
    }
    CPoint topLeft(m_pMainButton->GetRect().left, m_pMainButton->GetRect().bottom);
    ::ClientToScreen(m_hWnd, &topLeft);
    OpenPopupPanel(panel, topLeft, m_pMainButton);
}

// Shows one panel in a pop-up window at a screen position. The dropper, which may be null, is the
// button that stays drawn as open until CloseCategoryPopup resets it.
BOOL CMFCRibbonBar::OpenPopupPanel(CMFCRibbonPanel* panel, CPoint screenTopLeft, CMFCRibbonButton* dropper)
{
    CloseCategoryPopup();
    if (!panel)
        return FALSE;
    m_pCategoryPopup = std::make_unique<CMFCRibbonPanelMenu>(this, panel->GetParentCategory(), panel);
    // Recorded before Show, so that on failure CloseCategoryPopup finds the button and takes its
    // dropped-down state away again.
    m_pPopupDropper = dropper;
    if (dropper) {
        dropper->SetDroppedDown(TRUE);
        dropper->Redraw();
    }
    if (!m_pCategoryPopup->Show(screenTopLeft, 0)) {
        CloseCategoryPopup();
        return FALSE;
    }
    // In a right-to-left window the pop-up hangs from its button's right edge.
    if (dropper && IsRightToLeft()) {
        // The pop-up's width is known only once it is shown, so it is moved afterwards: with the
        // button's right edge at screen x 1000 and a window 300 wide, its left side goes to 700.
        CRect window;
        ::GetWindowRect(m_pCategoryPopup->GetSafeHwnd(), &window);
        POINT right{dropper->GetRect().right, 0};
        ::ClientToScreen(m_hWnd, &right);
        ::SetWindowPos(m_pCategoryPopup->GetSafeHwnd(), nullptr, right.x - window.Width(), window.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The arrows, Enter and Escape reach the pop-up through the ribbon.
    if (::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    return TRUE;
}

// Takes ownership of the element. RecalcLayout places these from the right end backwards, so the
// one added last stands outermost.
void CMFCRibbonBar::AddToTabs(CMFCRibbonBaseElement* element)
{
    if (!element)
        return;
    element->SetParents(this, nullptr, nullptr);
    m_arTabElements.emplace_back(element);
}

void CMFCRibbonBar::SetQuickAccessDefaultState(const CMFCRibbonQuickAccessToolBarDefaultState& state)
{
    m_QAToolbar.SetDefaultState(state);
    std::vector<UINT> shown;
    // A command without an entry in the visibility list counts as visible: commands 1, 2, 3 with
    // states TRUE, FALSE give 1 and 3.
    for (size_t i = 0; i < state.m_arCommands.size(); ++i)
        if (i >= state.m_arVisibleState.size() || state.m_arVisibleState[i])
            shown.push_back(state.m_arCommands[i]);
    SetQuickAccessCommands(shown, FALSE);
}

// Replaces the buttons with copies of the elements that carry the commands, in the order given.
// Pass FALSE for recalc when a layout follows anyway.
void CMFCRibbonBar::SetQuickAccessCommands(const std::vector<UINT>& commands, BOOL recalc)
{
    // The last button, the customize button, is never removed, so the loop stops at one. Each
    // button is forgotten before it is deleted, or the highlight or the focus could still point at
    // it.
    while (m_QAToolbar.GetCount() > 1) {
        ForgetElement(m_QAToolbar.GetButton(0));
        m_QAToolbar.RemoveButton(0);
    }
    // A command that no category, tab-row element or main category holds is skipped silently, so
    // the categories have to be filled before this runs.
    for (UINT command : commands)
        if (const CMFCRibbonBaseElement* element = FindByID(command))
            m_QAToolbar.AddCopyOf(*element);
    if (recalc)
        RecalcLayout();
}

std::vector<UINT> CMFCRibbonBar::GetQuickAccessCommands() const
{
    return m_QAToolbar.GetCommands();
}

// Returns FALSE when no element has the command or the tool bar does not take a copy. The layout
// is the caller's task, as RunContextCommand shows with its relayout flag.
BOOL CMFCRibbonBar::AddToQuickAccessToolbar(UINT command)
{
    const CMFCRibbonBaseElement* element = FindByID(command);
    return element && m_QAToolbar.AddCopyOf(*element);
}

BOOL CMFCRibbonBar::RemoveFromQuickAccessToolbar(UINT command)
{
    return m_QAToolbar.RemoveCommand(command);
}

// Moving the tool bar between the caption and the strip below the category changes the ribbon's
// height, so the frame has to place its children again too.
void CMFCRibbonBar::SetQuickAccessToolbarOnTopAndLayOut(BOOL onTop)
{
    m_bQuickAccessToolbarOnTop = onTop;
    RecalcLayout();
    RecalcFrameLayout();
}

void CMFCRibbonBar::SetMinimized(BOOL minimized)
{
    CloseCategoryPopup();
    // Compared before the flag changes, and as plain true or false, because either side may be
    // some other non-zero value.
    const BOOL changed = (minimized != FALSE) != (IsMinimized() != FALSE);
    m_dwHideFlags = minimized ? (m_dwHideFlags | AFX_RIBBONBAR_HIDE_ELEMENTS) : (m_dwHideFlags & ~AFX_RIBBONBAR_HIDE_ELEMENTS);
    RecalcLayout();
    RecalcFrameLayout();
    // Saved only on a real change and only once SaveState or LoadState has named a section.
    if (changed && !m_strStateSection.IsEmpty())
        SaveState(m_strStateSection.GetString());
}

// Has to be called before an element is deleted. It clears the plain pointers that could still
// name it and takes the tooltip off it; the element itself is not touched.
void CMFCRibbonBar::ForgetElement(const CMFCRibbonBaseElement* element)
{
    if (m_pTipElement == element) {
        m_pTipElement = nullptr;
        if (m_pToolTip)
            m_pToolTip->FollowPart(this, nullptr);
    }
    if (m_pHighlighted == element)
        m_pHighlighted = nullptr;
    if (m_pPressed == element)
        m_pPressed = nullptr;
    if (m_pFocused == element)
        m_pFocused = nullptr;
    if (m_pPopupDropper == element)
        m_pPopupDropper = nullptr;
}

// Moves the ribbon's own notion of focus, which is separate from the Windows focus: the ribbon's
// window usually holds that one while m_pFocused says which element it stands for. Null ends it
// but leaves the Windows focus where it is.
void CMFCRibbonBar::SetKeyboardFocus(CMFCRibbonBaseElement* element)
{
    if (element == m_pFocused)
        return;
    CMFCRibbonBaseElement* old = m_pFocused;
    // Set before anything is notified, so a call that comes back here from the notifications
    // already sees the new element and returns at once.
    m_pFocused = element;
    if (old) {
        old->SetFocused(FALSE);
        old->OnSetFocus(FALSE);
        old->Redraw();
    }
    if (!element)
        return;
    element->SetFocused(TRUE);
    auto* edit = dynamic_cast<CMFCRibbonEdit*>(element);
    // An edit with its own box is left out here; for the others the window that shows the element,
    // the ribbon or a pop-up, must have the Windows focus for keys to arrive.
    if (!edit || !edit->HasEditBox()) {
        HWND window = element->GetParentWnd();
        if (window && ::GetFocus() != window)
            ::SetFocus(window);
    }
    element->OnSetFocus(TRUE);
    element->Redraw();
}

// Collects the elements that can be reached into one list and steps through it, wrapping at both
// ends. The list is the quick-access tool bar when the focus is there, else the panels of the
// focused element's category, or of the active one when nothing has the focus.
void CMFCRibbonBar::MoveKeyboardFocus(int direction)
{
    std::vector<CMFCRibbonBaseElement*> order;
    if (m_pFocused && m_pFocused->IsQATMode()) {
        // Round the quick-access tool bar, its customize button included.
        for (int i = 0; i < m_QAToolbar.GetCount(); ++i)
            if (CMFCRibbonBaseElement* element = m_QAToolbar.GetButton(i);
                element->IsVisible() && !element->GetRect().IsRectEmpty())
                order.push_back(element);
    }
    CMFCRibbonCategory* category = m_pFocused ? m_pFocused->GetParentCategory() : m_pActiveCategory;
    if (!order.empty())
        category = nullptr;
    for (int p = 0; category && p < category->GetPanelCount(); ++p) {
        CMFCRibbonPanel* panel = category->GetPanel(p);
        for (int i = 0; i < panel->GetCount(); ++i) {
            CMFCRibbonBaseElement* element = panel->GetElement(i);
            // Disabled elements, separators and elements without a place are passed over; an empty
            // rectangle means the layout gave the element no room.
            if (element->IsVisible() && !element->IsDisabled() && !element->GetRect().IsRectEmpty() &&
                !dynamic_cast<CMFCRibbonSeparator*>(element))
                order.push_back(element);
        }
    }
    if (order.empty())
        return;
    const auto at = std::find(order.begin(), order.end(), m_pFocused);
    const int count = int(order.size());
    // Used when the focus is on none of the listed elements: forwards starts at the first,
    // backwards at the last.
    int next = direction < 0 ? count - 1 : 0;
    if (at != order.end())
        next = (int(at - order.begin()) + (direction < 0 ? -1 : 1) + count) % count;
    SetKeyboardFocus(order[size_t(next)]);
}

BOOL CMFCRibbonBar::ShowFocusedContextMenu()
{
    // Taken into a local first, because ending the keyboard focus below sets m_pFocused to null.
    CMFCRibbonBaseElement* element = m_pFocused;
    if (!element || !m_hWnd)
        return FALSE;
    // The menu takes the keyboard; the element is no longer the ribbon's focus (it may go with the menu).
    SetKeyboardFocus(nullptr);
    CPoint at(element->GetRect().left, element->GetRect().bottom);
    ::ClientToScreen(m_hWnd, &at);
    const BOOL ran = OnShowRibbonContextMenu(this, at.x, at.y, element);
    // The menu runs its own message loop, so the ribbon may be gone afterwards. The frame gets the
    // focus only if the ribbon still holds it, not when the command has moved it elsewhere.
    if (::IsWindow(m_hWnd) && m_hParentFrame && ::GetFocus() == m_hWnd)
        ::SetFocus(m_hParentFrame);
    return ran;
}

// Posted, so that the focus ends only after the handler that is running now has returned.
void CMFCRibbonBar::EndKeyboardFocusLater()
{
    if (m_hWnd)
        ::PostMessageW(m_hWnd, kRibbonEndKeyboardFocus, 0, 0);
}

// Ends an open edit box anywhere in the ribbon, except the given one. The box is found through the
// Windows focus, so one without the focus is not noticed.
void CMFCRibbonBar::CloseElementEdit(const CMFCRibbonBaseElement* except)
{
    HWND focus = ::GetFocus();
    // FromHandlePermanent finds only windows that have a lasting wrapper object and makes no
    // temporary one; for any other window, or none, the result is null.
    auto* edit = dynamic_cast<CMFCRibbonRichEditCtrl*>(CWnd::FromHandlePermanent(focus));
    if (!edit || &edit->GetOwnerRibbonEdit() == except)
        return;
    if (m_pFocused == &edit->GetOwnerRibbonEdit())
        SetKeyboardFocus(nullptr);
    edit->GetOwnerRibbonEdit().EndEditing(TRUE);
}

// Switches to the print-preview category alone and back to the one that was active before. Without
// such a category nothing changes, not even the mode.
void CMFCRibbonBar::SetPrintPreviewMode(BOOL on)
{
    if (on == m_bPrintPreviewMode)
        return;
    // RecalcLayout is where the preview category is created, when it is enabled and not there yet.
    if (on && !m_pPrintPreviewCategory)
        RecalcLayout();
    if (!m_pPrintPreviewCategory)
        return;
    // Set before the layout below, which hides the other tabs while the mode is on.
    m_bPrintPreviewMode = on;
    if (on) {
        m_pActiveBeforePreview = m_pActiveCategory;
        m_pPrintPreviewCategory->SetVisible(TRUE);
        m_pActiveCategory = m_pPrintPreviewCategory;
    } else {
        m_pPrintPreviewCategory->SetVisible(FALSE);
        // The preview category stands last, so the walk to the right from it finds nothing and
        // gives null; RecalcLayout then starts its search at the first tab.
        m_pActiveCategory = m_pActiveBeforePreview ? m_pActiveBeforePreview : NextVisibleCategory(1);
    }
    UpdateShownCommandStates();
    RecalcLayout();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Tells in which window a category's elements are drawn at present. While a pop-up of a single
// panel is open it is the answer for each category asked about; a category's pop-up answers only
// for its own.
HWND CMFCRibbonBar::GetCategoryWindow(const CMFCRibbonCategory* category) const
{
    // The application button, the tab row and the quick-access tool bar belong to no category.
    if (!category)
        return m_hWnd;
    if (m_pCategoryPopup && m_pCategoryPopup->GetSafeHwnd() &&
        (m_pCategoryPopup->GetCategory() == category || m_pCategoryPopup->GetPanel()))
        return m_pCategoryPopup->GetSafeHwnd();
    return m_hWnd;
}

int CMFCRibbonBar::GetCaptionHeightFor() const
{
    return GetSystemMetrics(SM_CYCAPTION) + 1;
}

CSize CMFCRibbonBar::CalcQuickAccessToolbarSize(HDC dc)
{
    return m_QAToolbar.GetRegularSize(dc);
}

// Works out the height the frame must reserve. It has to add up the same parts as RecalcLayout, or
// the ribbon would be cut off or leave a gap; the width is nominal, and the layout takes the real
// one from the client area.
CSize CMFCRibbonBar::CalcFixedLayout(BOOL, BOOL)
{
    if (!m_hWnd)
        return CSize(32767, 0);
    CRibbonDC dc(*this);
    int row = 0, caption = 0;
    CMFCRibbonCategory::GetRowMetrics(dc, row, caption);
    const int captionHeight = m_bReplaceFrameCaption ? GetCaptionHeightFor() : 0;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int tabs = metrics.tmHeight + RibbonScale(8);
    int height = captionHeight + tabs;
    // For a caption of 24, tabs of 23 and a category of 92 the height is 139, and 48 when
    // minimized, since one pixel remains as a line under the tabs.
    height += IsMinimized() ? 1 : CMFCRibbonCategory::GetCategoryHeight(dc);
    if (!IsQuickAccessToolbarInCaption())
        height += CalcQuickAccessToolbarSize(dc).cy + RibbonScale(4);
    if (m_dwHideFlags & AFX_RIBBONBAR_HIDE_ALL)
        height = captionHeight;
    return CSize(32767, height);
}

// Computes each rectangle from the client width, always left to right first. The order carries
// results on: the caption buttons limit the quick-access tool bar, which limits the title; the
// application button sets where the tabs start; the tabs must be placed before an active category
// can be chosen; mirroring comes last.
void CMFCRibbonBar::RecalcLayout()
{
    if (!m_hWnd)
        return;
    // The preview category is made once, at the first layout that needs it, and stays hidden
    // unless the mode is on already.
    if (m_bIsPrintPreview && !m_pPrintPreviewCategory) {
        m_pPrintPreviewCategory = AddPrintPreviewCategory();
        if (m_pPrintPreviewCategory)
            m_pPrintPreviewCategory->SetVisible(m_bPrintPreviewMode);
    }
    CRibbonDC dc(*this);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const int width = client.Width();
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    m_nTabsHeight = metrics.tmHeight + RibbonScale(8);
    const int captionHeight = m_bReplaceFrameCaption ? GetCaptionHeightFor() : 0;
    m_nCaptionHeight = captionHeight;
    m_rectCaption = CRect(0, 0, width, captionHeight);

    // The caption: the system-menu square, the quick-access tool bar, the title, the three buttons.
    int buttonsLeft = width;
    // From the right edge inwards, each one and a half times as wide as high. In a window 1000
    // wide with a caption of 24, close gets 964 to 1000, maximize 928 to 964 and minimize 892 to
    // 928.
    for (int i = 2; i >= 0; --i) {
        const int w = captionHeight ? captionHeight * 3 / 2 : 0;
        m_CaptionButtons[i].SetRect(captionHeight ? CRect(buttonsLeft - w, 0, buttonsLeft, captionHeight) : CRect());
        buttonsLeft -= w;
    }
    // The middle button carries the command for the frame's present state, so a press on it needs
    // no further test.
    m_CaptionButtons[1].SetID(m_hParentFrame && ::IsZoomed(m_hParentFrame) ? SC_RESTORE : SC_MAXIMIZE);
    m_rectSysMenu = captionHeight ? CRect(0, 0, captionHeight, captionHeight) : CRect();
    const CSize qat = CalcQuickAccessToolbarSize(dc);
    const int tabsTop = captionHeight;
    int bottom = tabsTop + m_nTabsHeight;
    if (IsQuickAccessToolbarInCaption()) {
        const int left = m_rectSysMenu.right + RibbonScale(2);
        // Never over the caption buttons, with a little of the title left: the rest overflows.
        const int room = std::max(0, buttonsLeft - RibbonScale(48) - left);
        // With buttonsLeft at 892, left at 26 and a scaled 48 for the title, room is 818: a tool
        // bar wanting 900 is cut to 818. The maximum with 0 keeps a very narrow frame from giving
        // a negative width.
        m_QAToolbar.SetRect(CRect(left, (captionHeight - qat.cy) / 2, left + std::min(int(qat.cx), room),
                                  (captionHeight + qat.cy) / 2));
        m_nQuickAccessRight = m_QAToolbar.GetRect().right;
    }
    m_rectCaptionText = CRect(IsQuickAccessToolbarInCaption() ? m_QAToolbar.GetRect().right + RibbonScale(14)
                                                              : m_rectSysMenu.right,
                              0, buttonsLeft, captionHeight);

    // The tab row: the application button, the tabs, the elements at its right end.
    int x = RibbonScale(2);
    if (m_pMainButton) {
        const CSize size(RibbonScale(m_sizeMainButton.cx), std::min(RibbonScale(m_sizeMainButton.cy), m_nTabsHeight));
        m_pMainButton->SetRect(CRect(x, tabsTop + (m_nTabsHeight - size.cy) / 2, x + size.cx,
                                     tabsTop + (m_nTabsHeight + size.cy) / 2));
        x += size.cx + RibbonScale(4);
    }
    m_rectTabs = CRect(x, tabsTop, width, tabsTop + m_nTabsHeight);
    int right = width - RibbonScale(2);
    // Walked backwards so that the last element stands flush right and the elements still read in
    // the order they were added.
    for (auto it = m_arTabElements.rbegin(); it != m_arTabElements.rend(); ++it) {
        const CSize size = (*it)->GetSize(dc);
        (*it)->SetRect(CRect(right - size.cx, tabsTop + (m_nTabsHeight - size.cy) / 2, right,
                             tabsTop + (m_nTabsHeight + size.cy) / 2));
        (*it)->OnAfterChangeRect(dc);
        right -= size.cx;
    }
    // Emptied first because the loop below uses an empty rectangle to tell a context's first tab
    // from its later ones.
    for (auto& caption : m_arContextCaptions)
        caption->SetRect(CRect());
    for (const auto& category : m_arCategories) {
        CMFCRibbonTab& tab = category->GetTab();
        // In print preview only that category keeps its tab. A tab not shown gets an empty
        // rectangle, which hit testing, painting, key tips and NextVisibleCategory all take as
        // absent.
        const BOOL shown = category->IsVisible() && (!m_bPrintPreviewMode || category.get() == m_pPrintPreviewCategory);
        if (!shown) {
            tab.SetRect(CRect());
            continue;
        }
        CString name = category->GetName();
        // Measured without the mnemonic's ampersand, as DoPaint draws the name without it.
        name.Remove(u'&');
        int w = TextExtent(dc, name).cx + 2 * RibbonScale(12);
        // A context category's tab is as wide as its caption's text.
        if (const CMFCRibbonContextCaption* caption = FindContextCaption(category->GetContextID()))
            w = std::max<int>(w, TextExtent(dc, caption->GetText()).cx + 2 * RibbonScale(8));
        tab.SetRect(CRect(x, tabsTop, x + w, tabsTop + m_nTabsHeight));
        if (CMFCRibbonContextCaption* caption = FindContextCaption(category->GetContextID())) {
            if (caption->IsVisible() && captionHeight) {
                // The caption grows over the tabs of its context: with tabs at 300 to 380 and 380
                // to 450 it becomes 300 to 380 first, then 300 to 450. This counts on those tabs
                // standing side by side.
                CRect r = caption->GetRect();
                caption->SetRect(r.IsRectEmpty() ? CRect(x, 0, x + w, captionHeight)
                                                 : CRect(r.left, 0, x + w, captionHeight));
            }
        }
        x += w;
    }
    // Done after the tabs are placed, because NextVisibleCategory passes over tabs whose rectangle
    // is still empty.
    if (!m_pActiveCategory || !m_pActiveCategory->IsVisible())
        m_pActiveCategory = NextVisibleCategory(1);

    // The active category under the tabs, or a line where it would be.
    const int categoryHeight = IsMinimized() ? 1 : CMFCRibbonCategory::GetCategoryHeight(dc);
    m_rectCategory = CRect(0, bottom, width, bottom + categoryHeight);
    if (m_pActiveCategory) {
        // Minimized, the category gets only the line's rectangle; its panels are not laid out, and
        // the other methods leave them alone then.
        if (IsMinimized())
            m_pActiveCategory->SetRect(m_rectCategory);
        else
            m_pActiveCategory->RecalcLayout(dc, m_rectCategory);
    }
    bottom = m_rectCategory.bottom;
    if (!IsQuickAccessToolbarInCaption()) {
        const int h = qat.cy + RibbonScale(4);
        m_QAToolbar.SetRect(CRect(0, bottom, std::max<int>(width, qat.cx), bottom + h));
        m_nQuickAccessRight = 0;
        CRect inner(RibbonScale(4), bottom + RibbonScale(2), RibbonScale(4) + qat.cx, bottom + RibbonScale(2) + qat.cy);
        // The buttons are placed while the bar has this inset rectangle. Afterwards it is widened
        // to the whole strip, so that GetRect covers the full width under the ribbon.
        m_QAToolbar.SetRect(inner);
        m_QAToolbar.OnAfterChangeRect(dc);
        m_QAToolbar.SetRect(CRect(0, bottom, width, bottom + h));
    } else {
        m_QAToolbar.OnAfterChangeRect(dc);
    }
    // Everything above counts from the left. It must run exactly once per layout, since a second
    // pass would turn the parts back.
    if (IsRightToLeft())
        MirrorLayout(dc, width);
}

// True when the ribbon or its frame has the mirrored-layout style. Before the frame is known the
// window's parent is asked instead, and a missing window counts as not mirrored.
BOOL CMFCRibbonBar::IsRightToLeft() const
{
    const auto mirrored = [](HWND window) {
        return window && (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    };
    return mirrored(m_hWnd) || mirrored(m_hParentFrame ? m_hParentFrame : (m_hWnd ? ::GetParent(m_hWnd) : nullptr));
}

// Turns the finished layout over about the middle of the window. Panels are included only for an
// active category that is not minimized, as no others were laid out.
void CMFCRibbonBar::MirrorLayout(HDC dc, int width)
{
    // In a width of 1000, a part from 20 to 120 goes to 880 to 980. Empty rectangles stand for
    // parts not shown and are left as they are.
    const auto mirror = [width](CRect& rect) {
        if (!rect.IsRectEmpty())
            rect = CRect(width - rect.right, rect.top, width - rect.left, rect.bottom);
    };
    for (auto& button : m_CaptionButtons) {
        CRect rect = button.GetRect();
        mirror(rect);
        button.SetRect(rect);
    }
    mirror(m_rectSysMenu);
    mirror(m_rectCaptionText);
    mirror(m_rectTabs);
    CMFCRibbonPanel::MirrorElement(dc, m_QAToolbar, width);
    if (m_pMainButton)
        CMFCRibbonPanel::MirrorElement(dc, *m_pMainButton, width);
    for (const auto& element : m_arTabElements)
        CMFCRibbonPanel::MirrorElement(dc, *element, width);
    for (const auto& category : m_arCategories) {
        CRect tab = category->GetTab().GetRect();
        mirror(tab);
        category->GetTab().SetRect(tab);
    }
    for (auto& caption : m_arContextCaptions) {
        CRect rect = caption->GetRect();
        mirror(rect);
        caption->SetRect(rect);
    }
    if (m_pActiveCategory && !IsMinimized())
        for (int p = 0; p < m_pActiveCategory->GetPanelCount(); ++p)
            m_pActiveCategory->GetPanel(p)->MirrorLayout(dc, width);
}

// The size message is sent, not posted, so the frame has handled it by the time the ribbon is
// invalidated.
void CMFCRibbonBar::RecalcFrameLayout()
{
    if (!m_hWnd || !m_hParentFrame)
        return;
    // The frame moves its children after the ribbon's new height (WM_SIZE with its client size).
    RECT frame;
    ::GetClientRect(m_hParentFrame, &frame);
    ::SendMessageW(m_hParentFrame, WM_SIZE, 0, LPARAM(MAKELONG(WORD(frame.right), WORD(frame.bottom))));
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Walks from the active category in steps of -1 or 1 to the next one that shows, without wrapping:
// with tab 2 of 0 to 3 hidden, 1 goes on to 3, and 3 gives null. With no active category it starts
// at the first tab for 1 and at the last for -1.
CMFCRibbonCategory* CMFCRibbonBar::NextVisibleCategory(int direction) const
{
    const int count = GetCategoryCount();
    int index = GetCategoryIndex(m_pActiveCategory);
    for (int step = 0; step < count; ++step) {
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : index + direction;
        if (index < 0 || index >= count)
            return nullptr;
        CMFCRibbonCategory* category = m_arCategories[size_t(index)].get();
        if (category->IsVisible() && !category->GetTab().GetRect().IsRectEmpty())
            return category;
        // Without a window no layout has run and each tab is still empty, so being visible is
        // enough.
        if (category->IsVisible() && !m_hWnd)
            return category;
    }
    return nullptr;
}

// Finds the element under a client point, the first match winning. Parts that are not shown have
// empty rectangles, which contain no point, so they need no test of their own. With
// checkActiveCategory FALSE the panels are left out, which OnMouseMove needs because panels track
// their own highlight.
CMFCRibbonBaseElement* CMFCRibbonBar::HitTest(CPoint point, BOOL checkActiveCategory) const
{
    if (!IsQuickAccessToolbarInCaption() || m_QAToolbar.GetRect().PtInRect(point))
        if (CMFCRibbonBaseElement* hit = const_cast<CMFCRibbonQuickAccessToolBar&>(m_QAToolbar).HitTest(point))
            return hit;
    for (const auto& button : m_CaptionButtons)
        if (button.GetRect().PtInRect(point))
            return const_cast<CMFCRibbonCaptionButton*>(&button);
    if (m_pMainButton && m_pMainButton->GetRect().PtInRect(point))
        return m_pMainButton;
    for (const auto& element : m_arTabElements)
        if (CMFCRibbonBaseElement* hit = element->HitTest(point))
            return hit;
    for (const auto& category : m_arCategories)
        if (category->GetTab().GetRect().PtInRect(point))
            return &category->GetTab();
    if (checkActiveCategory && m_pActiveCategory && !IsMinimized() && m_rectCategory.PtInRect(point))
        return m_pActiveCategory->HitTest(point);
    return nullptr;
}

// Sends each message to its handler. A handler that does not use a key or a wheel turn returns
// FALSE, and the base class then gets the message.
LRESULT CMFCRibbonBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tooltip sees the pointer once the highlight (and so its tool) has followed it; a press or
    // a key hides it.
    struct RelayToTip {
        CMFCRibbonBar* bar;
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // The destructor runs on each return of WindowProc, after the handler, so no path can miss
        // the tooltip.
        ~RelayToTip()
        {
            // The window is tested first, through the handle kept here: a handler may have
            // destroyed the ribbon, and the bar must not be used then.
            if (CMFCToolTipCtrl::WatchesMessage(message) && ::IsWindow(window) && bar->m_pToolTip &&
                bar->m_pToolTip->GetSafeHwnd()) {
                bar->UpdateToolTipTool();
                bar->m_pToolTip->RelayOwnerMessage(window, message, wParam, lParam);
            }
        }
    } relay{this, m_hWnd, message, wParam, lParam};
    switch (message) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Only the tooltip's own notifications are answered here; those of other controls go on to
        // the base class.
        if (header && m_pToolTip && header->hwndFrom == m_pToolTip->GetSafeHwnd()) {
            if (header->code == TTN_GETDISPINFOW)
                OnNeedToolTipText(header);
            return 0;
        }
        break;
    }
    default: break;
    }
    switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    // Most parts depend on the width, so the whole window is drawn again and not only the part
    // newly uncovered.
    case WM_SIZE: RecalcLayout(); ::InvalidateRect(m_hWnd, nullptr, TRUE); return 0;
    case WM_DPICHANGED_AFTERPARENT: RecalcLayout(); ::InvalidateRect(m_hWnd, nullptr, TRUE); return 0;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), PointOf(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), PointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wParam), PointOf(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(UINT(wParam), PointOf(lParam)); return 0;
    case WM_MOUSEWHEEL:
        if (OnMouseWheel(UINT(LOWORD(wParam)), short(HIWORD(wParam)), PointOf(lParam)))
            return 0;
        break;
    case WM_KEYDOWN:
        if (OnKeyDown(UINT(wParam)))
            return 0;
        break;
    case WM_CHAR:
        if (OnChar(UINT(wParam)))
            return 0;
        break;
    case WM_KILLFOCUS:
        // Key tips need the ribbon to have the focus, as the letters arrive here as WM_CHAR;
        // without it they would stay up and do nothing.
        if (m_nKeyTipsLevel)
            ShowKeyTips(FALSE);
        break;
    case WM_IDLEUPDATECMDUI:
        UpdateShownCommandStates();
        break;
    case kRibbonClosePopup: CloseCategoryPopup(); return 0;
    case kRibbonEndKeyboardFocus: SetKeyboardFocus(nullptr); return 0;
    case kRibbonQuickAccessCustomize:
        CloseCategoryPopup();
        ShowQuickAccessCustomizeMenu(FALSE);
        return 0;
    case WM_CONTEXTMENU:
        // From the keyboard (no position): the focused element's menu.
        if (lParam == -1 && m_pFocused) {
            ShowFocusedContextMenu();
            return 0;
        }
        break;
    case WM_ENTERIDLE:
        // The frame sees the idle time of the ribbon's menus as of its own.
        if (m_hParentFrame)
            return ::SendMessageW(m_hParentFrame, message, wParam, lParam);
        break;
    case WM_CAPTURECHANGED:
        // Capture lost to another window before the button came up: the press is dropped and no
        // command runs. OnLButtonUp clears m_pPressed before it releases the capture, so a normal
        // click does not pass through here.
        if (m_pPressed && HWND(lParam) != m_hWnd) {
            m_pPressed->SetPressed(FALSE);
            m_pPressed->Redraw();
            m_pPressed = nullptr;
        }
        break;
    default: break;
    }
    return CBasePane::WindowProc(message, wParam, lParam);
}

BOOL CMFCRibbonBar::OnEraseBkgnd(HDC)
{
    // Reported as erased, since DoPaint fills the background itself; erasing first would only
    // flicker.
    return TRUE;
}

void CMFCRibbonBar::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    DoPaint(dc);
    EndPaint(m_hWnd, &paint);
}

// Paints from back to front: the background, the caption, the category, the tabs over its upper
// edge, the tool bars and the application button, with the key tips on top of all. It changes the
// DC's font and background mode and puts both back.
void CMFCRibbonBar::DoPaint(HDC dc)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, GetFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (manager)
        manager->OnFillBarBackground(dc, this, client, client);
    if (manager && m_bReplaceFrameCaption) {
        CString title;
        if (m_hParentFrame) {
            // The title is cut to 255 characters and the closing zero.
            char16_t buffer[256] = {};
            ::GetWindowTextW(m_hParentFrame, buffer, 256);
            title = buffer;
        }
        manager->OnDrawRibbonCaption(dc, this, m_rectCaption, m_rectCaptionText);
        for (auto& button : m_CaptionButtons)
            manager->OnDrawRibbonCaptionButton(dc, &button);
        for (auto& caption : m_arContextCaptions)
            if (caption->IsVisible())
                caption->OnDraw(dc);
    }
    if (m_pActiveCategory && !IsMinimized())
        m_pActiveCategory->OnDraw(dc);
    if (manager) {
        const COLORREF tabsText = manager->OnDrawRibbonTabsFrame(dc, this, m_rectTabs);
        for (const auto& category : m_arCategories) {
            CMFCRibbonTab& tab = category->GetTab();
            if (tab.GetRect().IsRectEmpty())
                continue;
            COLORREF text = manager->OnDrawRibbonCategoryTab(dc, &tab, category.get() == m_pActiveCategory);
            // A colour of -1 means the manager leaves the choice open: the tab row's colour is
            // used then, and the system's button text when that is -1 as well.
            if (text == COLORREF(-1))
                text = tabsText == COLORREF(-1) ? GetSysColor(COLOR_BTNTEXT) : tabsText;
            const COLORREF old = SetTextColor(dc, text);
            CRect r = tab.GetRect();
            CString name = category->GetName();
            name.Remove(u'&');
            DrawTextW(dc, name.GetString(), name.GetLength(), &r,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            SetTextColor(dc, old);
        }
    }
    for (const auto& element : m_arTabElements)
        element->OnDraw(dc);
    m_QAToolbar.OnDraw(dc);
    if (m_pMainButton && manager) {
        manager->OnDrawRibbonApplicationButton(dc, m_pMainButton);
        m_pMainButton->OnDraw(dc);
    }
    DrawKeyTips(dc);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// Moves the highlight of elements outside the panels, or clears it with null. For the same element
// it only passes the pointer's position on, so an element with parts can follow it without a full
// redraw from here.
void CMFCRibbonBar::SetHighlighted(CMFCRibbonBaseElement* element, CPoint point)
{
    if (element == m_pHighlighted) {
        if (element)
            element->OnMouseMove(point);
        return;
    }
    CMFCRibbonBaseElement* old = m_pHighlighted;
    m_pHighlighted = element;
    if (old) {
        old->SetHighlighted(FALSE);
        // A panel keeps its own note of the highlighted element. It is cleared only when nothing
        // takes the highlight over and the note still names the old one.
        if (CMFCRibbonPanel* panel = old->GetParentPanel(); panel && panel->GetHighlighted() == old && !element)
            panel->ClearHighlight();
        old->Redraw();
    }
    if (element) {
        element->SetHighlighted(TRUE);
        element->OnMouseMove(point);
        element->Redraw();
    }
}

void CMFCRibbonBar::OnMouseMove(UINT, CPoint point)
{
    // TrackMouseEvent reports one leave only, so it is asked for again at the first move after
    // OnMouseLeave.
    if (!m_bTracked) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bTracked = ::TrackMouseEvent(&track);
    }
    CMFCRibbonPanel* panel = (m_pActiveCategory && !IsMinimized() && m_rectCategory.PtInRect(point))
                                 ? m_pActiveCategory->PanelFromPoint(point)
                                 : nullptr;
    // Panels track their own elements; leaving one clears its highlight.
    if (m_pActiveCategory && !IsMinimized())
        for (int i = 0; i < m_pActiveCategory->GetPanelCount(); ++i) {
            CMFCRibbonPanel* other = m_pActiveCategory->GetPanel(i);
            if (other != panel && other->IsHighlighted()) {
                // Read before Highlight clears the panel's note, to know whether the ribbon's own
                // pointer named the same element.
                CMFCRibbonBaseElement* left = other->GetHighlighted();
                other->Highlight(FALSE, point);
                if (left == m_pHighlighted)
                    m_pHighlighted = nullptr;
            }
        }
    if (panel) {
        CMFCRibbonBaseElement* before = m_pHighlighted;
        // The highlight came from a tab, a caption button or another panel; it is ended here
        // because the panel below knows only its own elements.
        if (before && before->GetParentPanel() != panel)
            SetHighlighted(nullptr, point);
        panel->Highlight(TRUE, point);
        // The panel has set the element's state already, so only the pointer is copied. Going
        // through SetHighlighted would do that work twice.
        m_pHighlighted = panel->GetHighlighted();
        return;
    }
    CMFCRibbonBaseElement* hit = HitTest(point, FALSE);
    SetHighlighted(hit, point);
}

void CMFCRibbonBar::OnMouseLeave()
{
    m_bTracked = FALSE;
    // The point lies outside each part, so an ordinary move to it clears whatever is highlighted.
    OnMouseMove(0, CPoint(-1, -1));
}

void CMFCRibbonBar::OnLButtonDown(UINT, CPoint point)
{
    // Comes before the hit test: closing a pop-up lays the ribbon out again, and the elements'
    // rectangles belong to the pop-up's window until then.
    CloseCategoryPopup();
    CMFCRibbonBaseElement* hit = HitTest(point);
    // An open edit is ended unless the press falls on that edit itself.
    CloseElementEdit(hit);
    if (m_pFocused && m_pFocused != hit)
        SetKeyboardFocus(nullptr);
    if (!hit) {
        // The caption, where no element is, moves the frame from the point pressed (the move follows
        // the pointer's way from there).
        if (m_rectCaption.PtInRect(point) && m_hParentFrame) {
            POINT screen = point;
            ::ClientToScreen(m_hWnd, &screen);
            ::PostMessageW(m_hParentFrame, WM_SYSCOMMAND, SC_MOVE | 2, LPARAM(MAKELONG(WORD(screen.x), WORD(screen.y))));
        }
        return;
    }
    // Tabs act on the press, not on the release. Minimized, the category opens as a pop-up below
    // the tabs; otherwise it becomes the active one.
    if (auto* tab = dynamic_cast<CMFCRibbonTab*>(hit)) {
        CMFCRibbonCategory* category = tab->GetParentCategory();
        if (IsMinimized())
            OpenCategoryPopup(category);
        else
            SetActiveCategory(category);
        return;
    }
    if (auto* caption = dynamic_cast<CMFCRibbonCaptionButton*>(hit)) {
        if (m_hParentFrame)
            ::PostMessageW(m_hParentFrame, WM_SYSCOMMAND, caption->GetID(), 0);
        return;
    }
    if (hit->IsDisabled())
        return;
    // Without a main panel the application button goes on as an ordinary button, and its sub-items
    // open through ShowElementMenu below.
    if (hit == m_pMainButton && GetMainPanel()) {
        ShowApplicationMenu();
        return;
    }
    if (auto* gallery = dynamic_cast<CMFCRibbonGallery*>(hit)) {
        gallery->DropDown();
        return;
    }
    ::SetCapture(m_hWnd);
    // With the capture set, the release arrives here even outside the window, so OnLButtonUp can
    // always end the pressed state.
    m_pPressed = hit;
    hit->SetPressed(TRUE);
    hit->Redraw();
    hit->OnLButtonDown(point);
    auto* button = dynamic_cast<CMFCRibbonButton*>(hit);
    // A split button opens its menu only for a press in its menu part; a press on the rest runs
    // the command on release. The capture is released before the menu, because the menu runs its
    // own loop and the button-up would not reach the ribbon.
    if (button && button->HasMenu() && button->GetSubItemCount() > 0 &&
        (!button->HasSeparateMenuPart() || button->GetMenuRect().PtInRect(point))) {
        ::ReleaseCapture();
        ShowElementMenu(button);
    } else if (button && button->IsDefaultPanelButton() && button->GetParentPanel()) {
        ::ReleaseCapture();
        OpenPanelPopup(button->GetParentPanel());
    }
}

void CMFCRibbonBar::OnLButtonUp(UINT, CPoint point)
{
    // Taken before the capture goes: losing it forgets the pressed element.
    CMFCRibbonBaseElement* pressed = m_pPressed;
    m_pPressed = nullptr;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!pressed)
        return;
    pressed->SetPressed(FALSE);
    pressed->Redraw();
    // The command runs only when the button comes up over the element it went down on, so dragging
    // away cancels the click.
    if (HitTest(point) == pressed)
        pressed->OnLButtonUp(point);
}

void CMFCRibbonBar::OnLButtonDblClk(UINT, CPoint point)
{
    // A double click on a tab minimizes or restores the ribbon.
    CMFCRibbonBaseElement* hit = HitTest(point, FALSE);
    // The first click of the pair has already been handled as a press, and on a minimized ribbon
    // it opened the category's pop-up; SetMinimized closes that before it changes the state.
    if (dynamic_cast<CMFCRibbonTab*>(hit)) {
        SetMinimized(!IsMinimized());
        return;
    }
    // On the caption, where no element is, it maximizes or restores the frame, as on a frame's own
    // caption.
    if (!hit && m_rectCaption.PtInRect(point) && m_hParentFrame &&
        (::GetWindowLongPtrW(m_hParentFrame, GWL_STYLE) & WS_MAXIMIZEBOX))
        ::PostMessageW(m_hParentFrame, WM_SYSCOMMAND, ::IsZoomed(m_hParentFrame) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void CMFCRibbonBar::OnRButtonUp(UINT, CPoint point)
{
    CPoint screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    OnShowRibbonContextMenu(this, screen.x, screen.y, HitTest(point));
}

// Turns the wheel into a change of tab: up goes left, down goes right, stopping at the ends. It
// does nothing while minimized, with key tips or with a pop-up open.
BOOL CMFCRibbonBar::OnMouseWheel(UINT, short delta, CPoint)
{
    if (!m_pActiveCategory || IsMinimized() || m_nKeyTipsLevel || m_pCategoryPopup)
        return FALSE;
    // With the focus in the ribbon or a child of it, such as an edit box, the wheel is left to the
    // base class.
    HWND focus = ::GetFocus();
    if (focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
        return FALSE;
    // Whole notches only: a delta of 240 gives 2, -120 gives -1, and 60 gives 0, which changes no
    // tab but still counts as handled.
    const int steps = delta / WHEEL_DELTA;
    CMFCRibbonCategory* target = m_pActiveCategory;
    for (int i = 0; i < std::abs(steps); ++i) {
        // NextVisibleCategory starts from m_pActiveCategory, so that is lent to each step and put
        // back. Only the last target is then activated, once, instead of each tab on the way.
        CMFCRibbonCategory* saved = m_pActiveCategory;
        m_pActiveCategory = target;
        CMFCRibbonCategory* next = NextVisibleCategory(steps > 0 ? -1 : 1);
        m_pActiveCategory = saved;
        if (!next)
            break;
        target = next;
    }
    if (target != m_pActiveCategory)
        SetActiveCategory(target);
    return TRUE;
}

// Shows a category of the minimized ribbon in a pop-up under the tab row, as wide as the ribbon.
// The category becomes active without a layout here, as the pop-up lays it out in its own window.
void CMFCRibbonBar::OpenCategoryPopup(CMFCRibbonCategory* category)
{
    CloseCategoryPopup();
    if (!category)
        return;
    m_pActiveCategory = category;
    UpdateShownCommandStates();
    category->GetTab().SetDroppedDown(TRUE);
    m_pCategoryPopup = std::make_unique<CMFCRibbonPanelMenu>(this, category, nullptr);
    CPoint topLeft(0, m_rectTabs.bottom);
    ::ClientToScreen(m_hWnd, &topLeft);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    if (!m_pCategoryPopup->Show(topLeft, client.Width()))
        CloseCategoryPopup();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Shows the content of a collapsed panel below the button that stands for it. No dropper is
// recorded, so closing resets only the category's tab.
void CMFCRibbonBar::OpenPanelPopup(CMFCRibbonPanel* panel)
{
    CloseCategoryPopup();
    if (!panel)
        return;
    m_pCategoryPopup = std::make_unique<CMFCRibbonPanelMenu>(this, panel->GetParentCategory(), panel);
    CPoint topLeft(panel->GetDefaultButton().GetRect().left, panel->GetDefaultButton().GetRect().bottom);
    ::ClientToScreen(m_hWnd, &topLeft);
    if (!m_pCategoryPopup->Show(topLeft, 0))
        CloseCategoryPopup();
}

void CMFCRibbonBar::CloseCategoryPopup()
{
    if (!m_pCategoryPopup)
        return;
    // Asked before the pointer is moved away, since GetApplicationMenu looks at m_pCategoryPopup.
    const BOOL wasApplicationMenu = GetApplicationMenu() != nullptr;
    // The member is empty from here on, so a second call, for instance from a message sent while
    // the window is destroyed, returns at once.
    std::unique_ptr<CMFCRibbonPanelMenu> popup = std::move(m_pCategoryPopup);
    if (popup->GetCategory())
        popup->GetCategory()->GetTab().SetDroppedDown(FALSE);
    if (CMFCRibbonButton* dropper = std::exchange(m_pPopupDropper, nullptr)) {
        dropper->SetDroppedDown(FALSE);
        dropper->SetPressed(FALSE);
        if (m_pPressed == dropper)
            m_pPressed = nullptr;
    }
    if (popup->GetSafeHwnd())
        popup->DestroyWindow();
    popup.reset();
    // The pop-up laid the elements out in its own window: back to the ribbon's layout.
    if (m_pHighlighted)
        m_pHighlighted->SetHighlighted(FALSE);
    // Both pointers were set against the pop-up's layout and would name elements that now lie
    // elsewhere, so the next move or press starts afresh.
    m_pHighlighted = nullptr;
    m_pPressed = nullptr;
    RecalcLayout();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    // The focus the menu borrowed goes back to the frame, unless key tips or an element still hold it.
    if (wasApplicationMenu && m_nKeyTipsLevel == 0 && !m_pFocused && m_hWnd && ::GetFocus() == m_hWnd && m_hParentFrame)
        ::SetFocus(m_hParentFrame);
}

// Builds an ordinary menu from the button's sub-items, runs it, and posts the choice to the frame.
// It returns only when the menu has closed.
void CMFCRibbonBar::ShowElementMenu(CMFCRibbonButton* button)
{
    // The frame may fill the menu afresh (recent searches) before it is built.
    static const UINT beforeShowMenu = ::RegisterWindowMessageW(u"AFX_WM_ON_BEFORE_SHOW_RIBBON_ITEM_MENU");
    // Sent, so the frame is done before the sub-items are counted below; a button that was empty
    // may have items by then.
    if (m_hParentFrame)
        ::SendMessageW(m_hParentFrame, beforeShowMenu, 0, reinterpret_cast<LPARAM>(button));
    if (button->GetSubItemCount() == 0)
        return;
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < button->GetSubItemCount(); ++i) {
        CMFCRibbonBaseElement* item = button->GetSubItem(i);
        // A sub-item with neither an ID nor a text stands for a separator.
        if (item->GetID() == 0 && item->GetText().IsEmpty())
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING | (item->IsDisabled() ? MF_GRAYED : 0) | (item->IsChecked() ? MF_CHECKED : 0),
                        item->GetID(), item->GetText().GetString());
    }
    button->SetDroppedDown(TRUE);
    button->Redraw();
    if (m_pToolTip)
        m_pToolTip->Pop(); // a tip already up would cover the menu's first items
    // An item of the application menu opens its items beside it, any other button below it.
    const BOOL beside = button->GetParentPanel() && button->GetParentPanel()->IsMainPanel();
    CPoint at = beside ? CPoint(button->GetRect().right, button->GetRect().top)
                       : CPoint(button->GetRect().left, button->GetRect().bottom);
    ::ClientToScreen(button->GetParentWnd(), &at);
    // Kept in a local because messages handled during the menu's loop may destroy the ribbon;
    // afterwards neither the bar nor the button may be used until the handle has been tested.
    HWND owner = m_hWnd;
    const UINT chosen = UINT(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_NONOTIFY, at.x, at.y, owner,
                                              nullptr));
    DestroyMenu(menu);
    if (!::IsWindow(owner))
        return;
    button->SetDroppedDown(FALSE);
    button->SetPressed(FALSE);
    if (m_pPressed == button)
        m_pPressed = nullptr;
    button->Redraw();
    // A choice from a menu beside the application menu closes that menu too; dismissing the inner
    // one leaves it open.
    if (chosen && GetApplicationMenu())
        CloseCategoryPopup();
    // The command is posted, so it runs after this method and its callers have finished with the
    // button.
    if (chosen && m_hParentFrame)
        ::PostMessageW(m_hParentFrame, WM_COMMAND, WPARAM(chosen), 0);
}

// Makes the menu for a right click or for the customize button; the caller destroys it. hit may be
// null, and then only the entries about the ribbon as a whole appear.
HMENU CMFCRibbonBar::BuildContextMenu(CMFCRibbonBaseElement* hit, BOOL fromCustomizeButton)
{
    HMENU menu = CreatePopupMenu();
    if (hit && hit->IsQATMode() && !fromCustomizeButton && hit->GetID() != 0)
        AppendMenuW(menu, MF_STRING, UINT_PTR(idRibbonQatRemove), u"&Remove from Quick Access Toolbar");
    else if (hit && !hit->IsQATMode() && hit->GetID() != 0 && !m_QAToolbar.FindCommand(hit->GetID())) {
        // Whether an element can go on the tool bar shows only by trying: a copy is made and
        // thrown away, and none means the entry is left out.
        std::unique_ptr<CMFCRibbonBaseElement> probe(hit->CreateQuickAccessCopy());
        if (probe)
            AppendMenuW(menu, MF_STRING, UINT_PTR(idRibbonQatAdd), u"&Add to Quick Access Toolbar");
    }
    // The separator is added only if an entry stands above it, so the menu does not begin with a
    // line.
    if (GetMenuItemCount(menu) > 0)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (IsQuickAccessToolbarOnTop())
        AppendMenuW(menu, MF_STRING, UINT_PTR(idRibbonQatBelow), u"&Show Quick Access Toolbar Below the Ribbon");
    else
        AppendMenuW(menu, MF_STRING, UINT_PTR(idRibbonQatAbove), u"&Show Quick Access Toolbar Above the Ribbon");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // One label serves both states: the check mark shows the present one, and the command attached
    // is the one that reverses it.
    AppendMenuW(menu, MF_STRING | (IsMinimized() ? MF_CHECKED : 0),
                UINT_PTR(IsMinimized() ? idRibbonRestore : idRibbonMinimize), u"Mi&nimize the Ribbon");
    return menu;
}

// Carries out a chosen entry; FALSE means the command was not one of these. relayout tells the
// caller that a layout is due. It stays FALSE for minimizing and restoring, as SetMinimized does
// its own.
BOOL CMFCRibbonBar::RunContextCommand(int command, CMFCRibbonBaseElement* hit, BOOL& relayout)
{
    relayout = FALSE;
    switch (command) {
    case idRibbonRestore: SetMinimized(FALSE); return TRUE;
    case idRibbonMinimize: SetMinimized(TRUE); return TRUE;
    case idRibbonQatRemove:
        if (!hit)
            return FALSE;
        relayout = RemoveFromQuickAccessToolbar(hit->GetID());
        return TRUE;
    case idRibbonQatAdd:
        if (!hit)
            return FALSE;
        relayout = AddToQuickAccessToolbar(hit->GetID());
        return TRUE;
    case idRibbonQatAbove: m_bQuickAccessToolbarOnTop = TRUE; relayout = TRUE; return TRUE;
    case idRibbonQatBelow: m_bQuickAccessToolbarOnTop = FALSE; relayout = TRUE; return TRUE;
    default: break;
    }
    // Any other negative number is an element's command with its sign turned: -57 stands for
    // command 57, which is taken off the tool bar if it is there and added if not.
    if (command < 0 && command != idRibbonCustomize && command != idRibbonQatCustomize) {
        const UINT id = UINT(-command);
        if (!RemoveFromQuickAccessToolbar(id))
            AddToQuickAccessToolbar(id);
        relayout = TRUE;
        return TRUE;
    }
    return FALSE;
}

BOOL CMFCRibbonBar::OnShowRibbonContextMenu(CWnd* window, int x, int y, CMFCRibbonBaseElement* hit)
{
    CContextMenuManager* manager = CContextMenuManager::GetInstance();
    if (!manager || !window)
        return FALSE;
    // Key tips hold the focus and wait for letters, which the menu now needs.
    if (m_nKeyTipsLevel)
        ShowKeyTips(FALSE);
    const BOOL fromCustomize = hit && hit == m_QAToolbar.GetCustomizeButton();
    HMENU menu = BuildContextMenu(hit, fromCustomize);
    // The menu runs a message loop in which the ribbon can be destroyed, so the handle is kept to
    // test before any member is used again.
    HWND self = m_hWnd;
    // The choice comes back unsigned; the cast restores the negative numbers that
    // RunContextCommand tells apart.
    const int command = int(manager->TrackPopupMenu(menu, x, y, this));
    DestroyMenu(menu);
    if (!::IsWindow(self))
        return FALSE;
    BOOL relayout = FALSE;
    if (!command || !RunContextCommand(command, hit, relayout))
        return FALSE;
    if (relayout) {
        RecalcLayout();
        RecalcFrameLayout();
    }
    return TRUE;
}

CMFCRibbonPanelMenu* CMFCRibbonBar::GetQuickAccessOverflow() const
{
    // The panel is tested for null first, or a category's pop-up, which has none, would match a
    // tool bar without an overflow panel.
    return m_pCategoryPopup && m_pCategoryPopup->GetPanel() &&
                   m_pCategoryPopup->GetPanel() == m_QAToolbar.GetOverflowPanel()
               ? m_pCategoryPopup.get()
               : nullptr;
}

// Opens the menu of the tool bar's customize button. With overflowFirst, buttons that did not fit
// are shown in a pop-up instead; otherwise, or when all fit, the context menu opens.
void CMFCRibbonBar::ShowQuickAccessCustomizeMenu(BOOL overflowFirst)
{
    CMFCRibbonQuickAccessCustomizeButton* button = m_QAToolbar.GetCustomizeButton();
    if (overflowFirst && button->HasOverflow()) {
        // The press that led here ends now: the capture is released and the button no longer
        // counts as pressed, because its release will not be handled in the usual way.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        button->SetPressed(FALSE);
        if (m_pPressed == button)
            m_pPressed = nullptr;
        CPoint at(button->GetRect().left, button->GetRect().bottom);
        ::ClientToScreen(m_hWnd, &at);
        CMFCRibbonPanel* panel = m_QAToolbar.MakeOverflowPanel();
        if (OpenPopupPanel(panel, at, button))
            for (int i = 0; i < panel->GetCount(); ++i)
                panel->GetElement(i)->SetParentWnd(m_pCategoryPopup->GetSafeHwnd());
        return;
    }
    CPoint at(button->GetRect().left, button->GetRect().bottom);
    ::ClientToScreen(m_hWnd, &at);
    button->SetPressed(FALSE);
    if (m_pPressed == button)
        m_pPressed = nullptr;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    OnShowRibbonContextMenu(this, at.x, at.y, button);
}

namespace {

// Capitals as drawn; keys that several elements share get a number each after them.
void ShowKeyTipsDistinct(std::vector<std::pair<CMFCRibbonBaseElement*, CString>>& tips)
{
    // Capitals come first, so that keys differing only in case count as equal below.
    for (auto& tip : tips)
        tip.second.MakeUpper();
    for (size_t i = 0; i < tips.size(); ++i) {
        const CString keys = tips[i].second;
        std::vector<size_t> same;
        // Looking forward from i is enough, as earlier entries were settled in their own turn:
        // "F", "H", "F" become "F1", "H", "F2".
        for (size_t j = i; j < tips.size(); ++j)
            if (tips[j].second == keys)
                same.push_back(j);
        if (same.size() < 2)
            continue;
        for (size_t n = 0; n < same.size(); ++n) {
            CString number;
            number.Format(u"%d", int(n + 1));
            tips[same[n]].second = keys + number;
        }
    }
}

// The element, or a group's buttons in its place, nested groups included.
void AppendGroupedElements(CMFCRibbonBaseElement* element, std::vector<CMFCRibbonBaseElement*>& elements)
{
    if (auto* group = dynamic_cast<CMFCRibbonButtonsGroup*>(element)) {
        for (int i = 0; i < group->GetCount(); ++i)
            AppendGroupedElements(group->GetButton(i), elements);
        return;
    }
    elements.push_back(element);
}

} // namespace

std::vector<CMFCRibbonBaseElement*> CMFCRibbonBar::GetActivePanelElements() const
{
    std::vector<CMFCRibbonBaseElement*> elements;
    if (!m_pActiveCategory)
        return elements;
    for (int p = 0; p < m_pActiveCategory->GetPanelCount(); ++p) {
        CMFCRibbonPanel* panel = m_pActiveCategory->GetPanel(p);
        // A collapsed panel shows only its own button, so its elements have no place in the
        // ribbon.
        if (panel->IsCollapsed())
            continue;
        for (int i = 0; i < panel->GetCount(); ++i)
            AppendGroupedElements(panel->GetElement(i), elements);
    }
    return elements;
}

// Lists the elements that have a key tip now, with the keys shown. Drawing and OnChar both use
// this list, so what is shown is also what can be typed. Level 1 covers the ribbon's top rows,
// level 2 the open application menu or else the active category; at level 0 the list is empty.
std::vector<std::pair<CMFCRibbonBaseElement*, CString>> CMFCRibbonBar::GetShownKeyTips() const
{
    std::vector<std::pair<CMFCRibbonBaseElement*, CString>> tips;
    if (m_nKeyTipsLevel == 1) {
        if (m_pMainButton && !m_pMainButton->GetKeys().IsEmpty())
            tips.emplace_back(m_pMainButton, m_pMainButton->GetKeys());
        // The tool bar's buttons are numbered from 1 by position; the last one, for customizing,
        // gets no number.
        for (int i = 0; i + 1 < m_QAToolbar.GetCount(); ++i) {
            CString keys;
            keys.Format(u"%d", i + 1);
            tips.emplace_back(m_QAToolbar.GetButton(i), keys);
        }
        for (const auto& category : m_arCategories)
            if (!category->GetTab().GetRect().IsRectEmpty() && !category->GetTab().GetKeys().IsEmpty())
                tips.emplace_back(&category->GetTab(), category->GetTab().GetKeys());
        for (const auto& element : m_arTabElements)
            if (!element->GetKeys().IsEmpty())
                tips.emplace_back(element.get(), element->GetKeys());
    } else if (m_nKeyTipsLevel == 2 && GetApplicationMenu()) {
        for (CMFCRibbonBaseElement* element : GetMainPanel()->GetMenuElements())
            if (!element->GetKeys().IsEmpty() && !element->GetRect().IsRectEmpty())
                tips.emplace_back(element, element->GetKeys());
    } else if (m_nKeyTipsLevel == 2 && m_pActiveCategory) {
        for (int p = 0; p < m_pActiveCategory->GetPanelCount(); ++p) {
            CMFCRibbonPanel* panel = m_pActiveCategory->GetPanel(p);
            // A collapsed panel is reached by "z" and the first letter of its caption: "Font"
            // gives "zf", shown as "ZF".
            if (panel->IsCollapsed())
                tips.emplace_back(&panel->GetDefaultButton(), CString(u"z") + panel->GetCaption().Left(1).MakeLower());
        }
        for (CMFCRibbonBaseElement* element : GetActivePanelElements())
            if (!element->GetKeys().IsEmpty() && !element->GetRect().IsRectEmpty())
                tips.emplace_back(element, element->GetKeys());
    }
    ShowKeyTipsDistinct(tips);
    return tips;
}

// Turns key tips on at level 1 or off altogether, and borrows the focus for that time so the
// letters reach OnChar.
void CMFCRibbonBar::ShowKeyTips(BOOL show)
{
    m_strTypedKeys.Empty();
    const int before = m_nKeyTipsLevel;
    // The level is set before the focus moves: the WM_KILLFOCUS that follows finds it at 0 when
    // tips are being ended and does not come back here.
    m_nKeyTipsLevel = show ? 1 : 0;
    if (show && !before) {
        m_hFocusBeforeKeyTips = ::GetFocus() != m_hWnd ? ::GetFocus() : nullptr;
        ::SetFocus(m_hWnd);
    } else if (!show && before && ::GetFocus() == m_hWnd) {
        // Back to the pane or field the person was in, so that what runs next finds its target there.
        const HWND back = m_hFocusBeforeKeyTips;
        // Cleared before use, so an old handle cannot be taken up at a later round.
        m_hFocusBeforeKeyTips = nullptr;
        if (back && ::IsWindow(back) && ::IsWindowVisible(back) && ::IsWindowEnabled(back))
            ::SetFocus(back);
        else if (m_hParentFrame)
            ::SetFocus(m_hParentFrame);
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (m_pCategoryPopup && m_pCategoryPopup->GetSafeHwnd())
        ::InvalidateRect(m_pCategoryPopup->GetSafeHwnd(), nullptr, TRUE);
}

namespace {

// A small element that shows no label beside its icon (or is a box): its tip goes beside what it shows.
bool HasIconKeyTip(const CMFCRibbonBaseElement* element)
{
    // A large button with its large image has room below its label, and its tip goes there. A box
    // is no button and always counts as an icon here.
    const auto* button = dynamic_cast<const CMFCRibbonButton*>(element);
    if (button && button->IsLargeMode() && button->HasLargeImage())
        return false;
    return !button || button->IsCompactMode() || RibbonShownText(button->GetText()).IsEmpty();
}

// What of the element must stay readable: a button's icon, a box's line of text.
CRect ShownPartOf(const CMFCRibbonBaseElement* element, int letters)
{
    const CRect r = element->GetRect();
    if (dynamic_cast<const CMFCRibbonEdit*>(element)) {
        // The box's line of text is taken as centred: for a centre at 50, letters 10 high and a
        // margin of 1, the part kept free runs from 44 to 56.
        const int top = r.CenterPoint().y - letters / 2 - RibbonScale(1);
        return CRect(r.left, top, r.right, top + letters + 2 * RibbonScale(1));
    }
    if (const auto* button = dynamic_cast<const CMFCRibbonButton*>(element); button && HasIconKeyTip(element)) {
        const CSize image = button->GetSmallImageSize();
        return CRect(CPoint(r.left + RibbonScale(3), r.CenterPoint().y - image.cy / 2), image);
    }
    return r;
}

bool Overlaps(const CRect& a, const CRect& b)
{
    RECT overlap;
    // Rectangles that only touch along an edge have an empty intersection and do not count, so
    // tips may stand directly side by side.
    return ::IntersectRect(&overlap, &a, &b) != FALSE;
}

} // namespace

// Chooses the place of one key tip by level and kind. Level 2 hands over to the two methods below
// it; the rest places level 1, where the tool bar's tips hang from their buttons and those of the
// tab row sit under the names.
CRect CMFCRibbonBar::GetKeyTipRect(HDC dc, const CMFCRibbonBaseElement* element, const CString& keys) const
{
    const CSize size = TextExtent(dc, keys);
    const CRect r = element->GetRect();
    const int w = size.cx + RibbonScale(8), h = size.cy + RibbonScale(2);
    const int left = r.CenterPoint().x - w / 2;
    // The labels are drawn centred in their lines: their letters run from the top of the line less its
    // leading down to the baseline.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    if (m_nKeyTipsLevel == 2 && HasIconKeyTip(element) && !GetApplicationMenu())
        return GetIconKeyTipRect(dc, element);
    if (m_nKeyTipsLevel == 2)
        return GetPanelKeyTipRect(element, CSize(w, h), metrics);
    bool quickAccess = false;
    for (int i = 0; i < m_QAToolbar.GetCount() && !quickAccess; ++i)
        quickAccess = m_QAToolbar.GetButton(i) == element;
    if (quickAccess) {
        // A tool bar tip reaches half its height below the button but not into the tab names. With
        // a button bottom of 24, a height of 16 and the letters starting at 31, the bottom is 31
        // and not 32.
        const int lettersTop = m_rectTabs.top + (m_rectTabs.Height() - metrics.tmHeight) / 2 + metrics.tmInternalLeading;
        const int bottom = std::min<int>(r.bottom + h / 2, lettersTop);
        return CRect(left, bottom - h, left + w, bottom);
    }
    // A tab's tip starts half its height above the tab's bottom, but not above the baseline of the
    // name. For a tab from 24 to 47, a font height of 15 and an ascent of 12 the baseline is 40,
    // so the tip starts at 40 and not 39.
    const int baseline = r.top + (r.Height() - metrics.tmHeight) / 2 + metrics.tmAscent;
    const int top = std::max<int>(r.bottom - h / 2, baseline);
    return CRect(left, top, left + w, top + h);
}

CRect CMFCRibbonBar::GetPanelKeyTipRect(const CMFCRibbonBaseElement* element, CSize size,
                                        const TEXTMETRICW& metrics) const
{
    const CRect r = element->GetRect();
    const auto* button = dynamic_cast<const CMFCRibbonButton*>(element);
    if (button && button->IsLargeMode() && button->HasLargeImage()) {
        // Under the label's second line, whether or not the label takes it, so that a panel's tips stand in
        // one row; centred between it and the letters of the panel's caption, shorter where that leaves less
        // room, a pixel clear of both.
        int top = button->GetBottomLabelTop() + CMFCRibbonButton::GetBottomLabelPitch(metrics) + metrics.tmAscent;
        int bottom = top + size.cy;
        const CMFCRibbonPanel* panel = element->GetParentPanel();
        if (panel && !panel->IsCollapsed() && !panel->GetCaption().IsEmpty()) {
            const CRect caption = panel->GetCaptionRect();
            // With top at 80, a caption from 92 to 110, a font height of 15, an ascent of 12 and a
            // leading of 3, the letters start at 96 and room is 16. A tip of 16 shrinks to 14 to
            // leave a pixel on both sides, and runs from 81 to 95. It does not get lower than the
            // letters and two pixels.
            const int room = caption.top + (caption.Height() - metrics.tmHeight) / 2 + metrics.tmInternalLeading - top;
            const int letters = metrics.tmAscent - metrics.tmInternalLeading;
            const int height = std::max<int>(letters + 2, std::min<int>(size.cy, room - 2 * RibbonScale(1)));
            top += std::max(0, (room - height) / 2);
            bottom = top + height;
        }
        const int left = r.CenterPoint().x - size.cx / 2;
        return CRect(left, top, left + size.cx, bottom);
    }
    // Beside the image of a small element, ending where its label starts.
    const int right = button ? button->GetSideLabelLeft() : r.left + RibbonScale(4);
    // Centred on the element's height and built leftwards from that edge, so longer keys grow over
    // the image and not over the label.
    const int top = r.CenterPoint().y - size.cy / 2;
    return CRect(right - size.cx, top, right, top + size.cy);
}

// Each tip's place depends on those put down before it, so the whole arrangement is worked out
// again and one entry taken from it. An element without an icon tip gets an empty rectangle.
CRect CMFCRibbonBar::GetIconKeyTipRect(HDC dc, const CMFCRibbonBaseElement* element) const
{
    for (const auto& [placed, rect] : PlaceIconKeyTips(dc))
        if (placed == element)
            return rect;
    return CRect();
}

// Places the tips of icons and boxes one after the other in the order of GetShownKeyTips, each at
// the first free spot among its candidates. The result is the same for the same layout, which
// GetIconKeyTipRect relies on when it asks anew for each element.
std::vector<std::pair<const CMFCRibbonBaseElement*, CRect>> CMFCRibbonBar::PlaceIconKeyTips(HDC dc) const
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int letters = metrics.tmAscent - metrics.tmInternalLeading;
    const int gap = RibbonScale(1);
    // What the tips keep clear of: what every element shows, the panel captions' letters, the tab names'
    // letters above (their own tips are gone at this level) and the bottom of the panels.
    std::vector<CRect> taken;
    for (const CMFCRibbonBaseElement* element : GetActivePanelElements())
        if (!element->GetRect().IsRectEmpty())
            taken.push_back(ShownPartOf(element, letters));
    if (m_pActiveCategory)
        for (int p = 0; p < m_pActiveCategory->GetPanelCount(); ++p) {
            const CMFCRibbonPanel* panel = m_pActiveCategory->GetPanel(p);
            if (panel->IsCollapsed() || panel->GetCaption().IsEmpty())
                continue;
            const CRect caption = panel->GetCaptionRect();
            const int top = caption.top + (caption.Height() - metrics.tmHeight) / 2 + metrics.tmInternalLeading;
            taken.emplace_back(caption.left, top, caption.right, top + letters);
        }
    // Tips stay below the baseline of the tab names and above the category's lower edge, whatever
    // else is free.
    const int highest = m_rectTabs.top + (m_rectTabs.Height() - metrics.tmHeight) / 2 + metrics.tmAscent + gap;
    const int lowest = m_rectCategory.bottom;
    const auto isFree = [&](const CRect& tip) {
        return tip.top >= highest && tip.bottom <= lowest &&
               std::none_of(taken.begin(), taken.end(), [&](const CRect& other) { return Overlaps(tip, other); });
    };
    std::vector<std::pair<const CMFCRibbonBaseElement*, CRect>> placed;
    for (const auto& [element, keys] : GetShownKeyTips()) {
        if (!HasIconKeyTip(element))
            continue;
        const CRect r = element->GetRect();
        const CRect shown = ShownPartOf(element, letters);
        // The tip is the keys' width plus a scaled 8, squeezed to fit its button but never below
        // plus 4: for a text of 8 on a button 14 wide with a gap of 1 that is 13.
        const CSize text = TextExtent(dc, keys);
        // Grouped buttons stand side by side: a tip no wider than its button keeps clear of its neighbours'.
        const CSize size(std::max<int>(text.cx + RibbonScale(4), std::min<int>(text.cx + RibbonScale(8), r.Width() - gap)),
                         text.cy + RibbonScale(2));
        // Centred on what the element shows first, then along a wide element from its right end.
        std::vector<int> lefts{shown.CenterPoint().x - size.cx / 2};
        // For an element from 100 to 160 and a tip 13 wide the further left sides are 147, 134,
        // 121 and 108; 95 would lie outside it.
        for (int left = r.right - size.cx; left >= r.left; left -= size.cx)
            lefts.push_back(left);
        // At full height below, above or beside first; then shorter, down to the letters and a pixel.
        CRect tip;
        const int top = shown.CenterPoint().y - size.cy / 2;
        // For a full height of 16 and letters of 9 this tries 16 down to 11 and stops at the first
        // height that finds a free place.
        for (int height = size.cy; height >= letters + 2 && tip.IsRectEmpty(); --height) {
            std::vector<CRect> places;
            for (int left : lefts)
                places.emplace_back(left, shown.bottom + gap, left + size.cx, shown.bottom + gap + height);
            for (int left : lefts)
                places.emplace_back(left, shown.top - gap - height, left + size.cx, shown.top - gap);
            // The places beside the element are tried only at full height: they do not shrink, so
            // later rounds would only repeat them.
            if (height == size.cy) {
                places.emplace_back(r.right + gap, top, r.right + gap + size.cx, top + size.cy);
                places.emplace_back(r.left - gap - size.cx, top, r.left - gap, top + size.cy);
            }
            // The order of the list is the order of preference: below, above, then right and left
            // of the element.
            for (const CRect& place : places)
                if (tip.IsRectEmpty() && isFree(place))
                    tip = place;
        }
        // Nothing is free even at the least height: the tip goes below the element all the same,
        // at full size, and may cover something there.
        if (tip.IsRectEmpty()) {
            const int left = lefts.front();
            tip = CRect(left, shown.bottom + gap, left + size.cx, shown.bottom + gap + size.cy);
        }
        // Added to what is taken, so the tips that follow keep clear of this one.
        taken.push_back(tip);
        placed.emplace_back(element, tip);
    }
    return placed;
}

void CMFCRibbonBar::DrawKeyTips(HDC dc)
{
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (!manager || !m_nKeyTipsLevel)
        return;
    for (const auto& [element, keys] : GetShownKeyTips()) {
        if (m_nKeyTipsLevel == 2 && m_pCategoryPopup)
            continue; // drawn by the pop-up
        manager->OnDrawRibbonKeyTip(dc, element, GetKeyTipRect(dc, element, keys), keys);
    }
}

// Handles the keys that work wherever the focus is in the frame: Alt alone, F10, Shift+F10, the
// menu key and Ctrl+F1. TRUE means the message is used up; Alt going down is only noted and passes
// on.
BOOL CMFCRibbonBar::TranslateFrameKey(const MSG* msg)
{
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return FALSE;
    BOOL& altAlone = m_bAltAlone;
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_MENU) {
        altAlone = !(msg->lParam & (1 << 30)); // not a repeat
        return FALSE;
    }
    const BOOL contextKey = (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) ||
                            (msg->message == WM_KEYDOWN && msg->wParam == VK_APPS);
    // Tested before plain F10, because Shift+F10 arrives as the same message with the same key.
    if (contextKey) {
        altAlone = FALSE;
        // Shift+F10 and the menu key open the focused element's context menu; without one the
        // frame's own context menu is left to run.
        if (!m_pFocused)
            return FALSE;
        ShowFocusedContextMenu();
        return TRUE;
    }
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F10) {
        altAlone = FALSE;
        ShowKeyTips(!m_nKeyTipsLevel);
        return TRUE;
    }
    if (msg->message == WM_SYSKEYUP && msg->wParam == VK_MENU) {
        // Alt toggles the key tips on its release, and only if nothing was pressed in between; the
        // flag is cleared either way, so the next release needs a new press.
        const BOOL toggle = altAlone;
        altAlone = FALSE;
        if (toggle) {
            ShowKeyTips(!m_nKeyTipsLevel);
            return TRUE;
        }
        return FALSE;
    }
    // The system's own request for the menu. Its low four bits are used internally, so they are
    // masked off; an lParam of 0 means that no letter came with it.
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_KEYMENU && msg->lParam == 0) {
        ShowKeyTips(!m_nKeyTipsLevel);
        return TRUE;
    }
    // Another key while Alt is down makes it a combination: after Alt+F4 the release of Alt must
    // not bring up the key tips. The message itself goes on.
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR)
        altAlone = FALSE;
    // Ctrl+F1 minimizes or restores the ribbon.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && (GetKeyState(VK_CONTROL) & 0x8000)) {
        SetMinimized(!IsMinimized());
        return TRUE;
    }
    return FALSE;
}

// Lets through to TranslateFrameKey only system keys and the menu key; ordinary keys are refused
// here, so they reach OnKeyDown and OnChar as messages of the ribbon.
BOOL CMFCRibbonBar::TranslateKeyTipKey(const MSG* msg)
{
    const UINT message = msg->message;
    const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR ||
                        message == WM_SYSCOMMAND;
    if (!system && !(message == WM_KEYDOWN && msg->wParam == VK_APPS))
        return FALSE;
    // Alt released while Ctrl or Shift is down belongs to a chord, so it neither toggles the key
    // tips nor leaves the flag armed.
    if (message == WM_SYSKEYUP && msg->wParam == VK_MENU &&
        ((GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000))) {
        m_bAltAlone = FALSE;
        return FALSE;
    }
    return TranslateFrameKey(msg);
}

// Offers a key to three takers in turn: an open panel pop-up, the focused element when no key tips
// show, and the key tips. With none of them the key is not used.
BOOL CMFCRibbonBar::OnKeyDown(UINT key)
{
    // A panel's pop-up (the application menu, a gallery's palette, a collapsed panel) takes the arrows,
    // Enter and Escape while it is open.
    if (CMFCRibbonPanelMenu* menu = m_pCategoryPopup && m_pCategoryPopup->GetPanel() ? m_pCategoryPopup.get() : nullptr;
        menu && menu->OnMenuKey(key)) {
        // The menu has used Escape itself, so the key tips step back from its items to the tabs.
        if (key == VK_ESCAPE && m_nKeyTipsLevel)
            m_nKeyTipsLevel = 1;
        return TRUE;
    }
    if (!m_nKeyTipsLevel && m_pFocused)
        return OnFocusedElementKey(key);
    if (!m_nKeyTipsLevel)
        return FALSE;
    switch (key) {
    case VK_ESCAPE:
        // Escape goes back one step: from level 2 to the tabs' tips, closing any pop-up, and from
        // level 1 out of the key tips.
        if (m_nKeyTipsLevel == 2) {
            CloseCategoryPopup();
            m_nKeyTipsLevel = 1;
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        } else {
            ShowKeyTips(FALSE);
        }
        return TRUE;
    case VK_TAB:
        // From the tabs' key tips into the quick-access tool bar, one button at a time.
        if (m_nKeyTipsLevel == 1 && m_QAToolbar.GetCount() > 0) {
            // Ending the key tips gives the focus back to where it was; SetKeyboardFocus below
            // then takes it for the first button that shows, so the order matters.
            ShowKeyTips(FALSE);
            for (int i = 0; i < m_QAToolbar.GetCount(); ++i)
                if (CMFCRibbonBaseElement* element = m_QAToolbar.GetButton(i);
                    element->IsVisible() && !element->GetRect().IsRectEmpty()) {
                    SetKeyboardFocus(element);
                    break;
                }
        }
        return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
        // The arrows change tabs only at level 1 of a ribbon that is not minimized. They count as
        // used otherwise too, so they do not reach anything else.
        if (m_nKeyTipsLevel == 1 && !IsMinimized())
            if (CMFCRibbonCategory* next = NextVisibleCategory(key == VK_LEFT ? -1 : 1))
                SetActiveCategory(next);
        return TRUE;
    default: return FALSE;
    }
}

BOOL CMFCRibbonBar::OnFocusedElementKey(UINT key)
{
    CMFCRibbonBaseElement* element = m_pFocused;
    switch (key) {
    case VK_TAB: MoveKeyboardFocus((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1); return TRUE;
    case VK_ESCAPE:
        SetKeyboardFocus(nullptr);
        if (m_hParentFrame)
            ::SetFocus(m_hParentFrame);
        return TRUE;
    case VK_RETURN:
    case VK_SPACE:
        // The focus goes back to the frame before the element runs, so a command that looks for
        // its target finds it there. The element was kept in a local, as m_pFocused is null from
        // here on.
        SetKeyboardFocus(nullptr);
        if (m_hParentFrame)
            ::SetFocus(m_hParentFrame);
        RunElementByKey(element);
        return TRUE;
    default: return FALSE;
    }
}

// Does for the keyboard what a click does, by the element's kind. The special kinds are asked for
// first, and what remains, if it is enabled, sends its command.
void CMFCRibbonBar::RunElementByKey(CMFCRibbonBaseElement* element)
{
    if (element == m_pMainButton && GetMainPanel()) {
        // The menu's own key tips show at once: a letter runs its item.
        ShowApplicationMenu();
        if (GetApplicationMenu()) {
            // Level 2 is set directly, as the menu is open already. OnChar has ended the key tips
            // and given the focus away, so the ribbon takes it back to receive the next letters.
            m_nKeyTipsLevel = 2;
            ::SetFocus(m_hWnd);
            ::InvalidateRect(m_pCategoryPopup->GetSafeHwnd(), nullptr, TRUE);
        }
        return;
    }
    auto* button = dynamic_cast<CMFCRibbonButton*>(element);
    if (button && button->IsDefaultPanelButton()) {
        OpenPanelPopup(button->GetParentPanel());
        return;
    }
    if (auto* gallery = dynamic_cast<CMFCRibbonGallery*>(element))
        gallery->DropDown();
    else if (button && button->HasMenu() && button->GetSubItemCount() > 0)
        ShowElementMenu(button);
    else if (auto* color = dynamic_cast<CMFCRibbonColorButton*>(element); color && !color->IsDisabled())
        color->OnShowPopupMenu();
    else if (element == m_QAToolbar.GetCustomizeButton())
        ShowQuickAccessCustomizeMenu();
    else if (auto* combo = dynamic_cast<CMFCRibbonComboBox*>(element); combo && !combo->IsDisabled())
        combo->DropDownList();
    else if (!element->IsDisabled()) {
        // Any pop-up is closed first, so the command does not run with the menu still on the
        // screen.
        CloseCategoryPopup();
        element->NotifyCommand();
    }
}

// Collects the typed letters until they match a key tip. With "F1" and "F2" shown, F only begins
// them and waits, and 1 then runs the first. While key tips show, each character counts as used.
BOOL CMFCRibbonBar::OnChar(UINT character)
{
    if (!m_nKeyTipsLevel)
        return FALSE;
    CString& typed = m_strTypedKeys;
    typed += CString(char16_t(character)).MakeLower();
    BOOL prefix = FALSE;
    for (const auto& [element, keys] : GetShownKeyTips()) {
        CString lower = keys;
        lower.MakeLower();
        if (lower == typed) {
            // typed refers to the member, so this clears it for the keys of the next level.
            typed.Empty();
            if (auto* tab = dynamic_cast<CMFCRibbonTab*>(element)) {
                CMFCRibbonCategory* category = tab->GetParentCategory();
                if (IsMinimized())
                    OpenCategoryPopup(category);
                else
                    SetActiveCategory(category);
                // A tab does not end the key tips: they go on to level 2, which shows those of the
                // category just opened.
                m_nKeyTipsLevel = 2;
                ::InvalidateRect(m_hWnd, nullptr, TRUE);
                if (m_pCategoryPopup)
                    ::InvalidateRect(m_pCategoryPopup->GetSafeHwnd(), nullptr, TRUE);
                return TRUE;
            }
            // Ended before the element runs, so the focus is back where it was when the command
            // looks for its target.
            ShowKeyTips(FALSE);
            // An edit reached by its key tip takes the typing, with the ribbon's keyboard focus.
            if (auto* edit = dynamic_cast<CMFCRibbonEdit*>(element);
                edit && edit->HasEditBox() && !edit->IsDisabled() && !edit->GetRect().IsRectEmpty()) {
                SetKeyboardFocus(edit);
                return TRUE;
            }
            RunElementByKey(element);
            return TRUE;
        }
        if (lower.Left(typed.GetLength()) == typed)
            prefix = TRUE;
    }
    // No key tip begins with what was typed, so the letters are dropped and typing starts again;
    // the tips stay up.
    if (!prefix) {
        typed.Empty();
        MessageBeep(0);
    }
    return TRUE;
}

BOOL CMFCRibbonBar::OnSysKey(UINT, UINT)
{
    return FALSE;
}

// Writes the tool bar's commands as numbers that each end in a comma, as "57,58,", then its
// position and the minimized state. A write that fails stops the rest and gives FALSE.
BOOL CMFCRibbonBar::SaveState(LPCWSTR section)
{
    // The section is remembered, so a later change in SetMinimized is saved there without being
    // asked.
    SetStateSection(section);
    CString commands;
    for (UINT id : GetQuickAccessCommands()) {
        CString one;
        one.Format(u"%u,", id);
        commands += one;
    }
    return WriteProfileString(section, u"QuickAccess", commands.GetString()) &&
           WriteProfileInt(section, u"QuickAccessBelow", IsQuickAccessToolbarOnTop() ? 0 : 1) &&
           WriteProfileInt(section, u"Minimized", IsMinimized() ? 1 : 0);
}

// Restores what SaveState wrote. The categories have to be filled before, as commands without an
// element are dropped, and only the ribbon's own layout is redone here.
BOOL CMFCRibbonBar::LoadState(LPCWSTR section)
{
    SetStateSection(section);
    // Saved values are 0 or 1, so -1 shows that nothing was saved. The present state then stays as
    // it is, but the section is set all the same.
    if (GetProfileInt(section, u"Minimized", -1) == -1)
        return FALSE;
    const CString commands = GetProfileString(section, u"QuickAccess", u"");
    std::vector<UINT> ids;
    int start = 0;
    // In "57,58," the commas at 2 and 5 give "57" and "58", with start moving to 3 and then 6.
    // Anything after the last comma is not read.
    for (int comma = commands.Find(u',', 0); comma >= 0; comma = commands.Find(u',', start)) {
        const CString one = commands.Mid(start, comma - start);
        start = comma + 1;
        UINT id = 0;
        // Builds the number digit by digit, 5 and then 5 * 10 + 7 = 57, and stops at the first
        // character that is no digit. An empty piece gives 0 and is skipped.
        for (int i = 0; i < one.GetLength() && one[i] >= u'0' && one[i] <= u'9'; ++i)
            id = id * 10 + UINT(one[i] - u'0');
        if (id)
            ids.push_back(id);
    }
    SetQuickAccessCommands(ids, FALSE);
    m_bQuickAccessToolbarOnTop = GetProfileInt(section, u"QuickAccessBelow", 0) == 0;
    const BOOL minimized = GetProfileInt(section, u"Minimized", 0) != 0;
    // The flag is set directly, because SetMinimized would write the state just read back to the
    // profile and lay out the frame as well.
    m_dwHideFlags = minimized ? (m_dwHideFlags | AFX_RIBBONBAR_HIDE_ELEMENTS) : (m_dwHideFlags & ~AFX_RIBBONBAR_HIDE_ELEMENTS);
    RecalcLayout();
    return TRUE;
}
