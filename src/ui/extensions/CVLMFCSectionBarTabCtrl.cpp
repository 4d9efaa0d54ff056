/*
 * Shows one section page at a time and builds the data for the row of section buttons beneath it.
 * AddSection wraps a page in an adapter pane and registers it as a tab; RecalcLayout divides the
 * client area from top to bottom into strip, pages and button row. Buttons and menu entries both
 * come from GetSectionButtons, which follows the tab order and skips hidden tabs, so a button's
 * index differs from its tab's index. A click arrives in OnCommand, goes through OnSectionButton
 * to SetActiveTab, and the frame is told afterwards.
 */
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "featurepack/CDockablePaneAdapter.h"
#include "featurepack/CMFCVisualManager.h"
#include "framework/CFrameWnd.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/ImageListHelpers.h"
#include "ui/extensions/CVLMFCSectionBar.h"
#include "ui/extensions/CVLMFCSectionBarToolBar.h"
#include "ui/extensions/SectionsOrder.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <array>

IMPLEMENT_DYNAMIC(CVLMFCSectionBarTabCtrl, CMFCBaseTabCtrl)

BEGIN_MESSAGE_MAP(CVLMFCSectionBarTabCtrl, CMFCBaseTabCtrl)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
constexpr UINT kSectionImages = 822;
constexpr COLORREF kSectionImagesMask = RGB(255, 0, 255);
} // namespace

CVLMFCSectionBarTabCtrl::CVLMFCSectionBarTabCtrl() = default;

// Windows are destroyed here while their C++ objects still exist; the smart pointers delete the
// objects afterwards. The image list belongs to this control too.
CVLMFCSectionBarTabCtrl::~CVLMFCSectionBarTabCtrl()
{
    if (m_row && m_row->GetSafeHwnd())
        m_row->DestroyWindow();
    if (m_hImages)
        ImageList_Destroy(m_hImages);
    for (auto& adapter : m_adapters)
        if (adapter->GetSafeHwnd())
            adapter->DestroyWindow();
}

BOOL CVLMFCSectionBarTabCtrl::Uses2003Style() const
{
    // Only the permanent handle map is searched, so a parent without a lasting CWnd object gives
    // null, and the answer is then FALSE.
    auto* pane = dynamic_cast<CVLMFCSectionBar*>(FromHandlePermanent(::GetParent(m_hWnd)));
    return pane && pane->m_b2003Style;
}

int CVLMFCSectionBarTabCtrl::TextHeight() const
{
    // A memory DC is enough for measuring, so this works before the control has a window.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

BOOL CVLMFCSectionBarTabCtrl::Create(const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    m_nPageButtonTextHeight = TextHeight() + 5;
    m_row = std::make_unique<CVLMFCSectionBarToolBar>();
    // Without its row the control still works; the other methods test m_row before using it.
    if (!m_row->CreateRow(this))
        m_row.reset();
    // The parent pane decides through its virtual CreateInfoBox whether there is a box; null is
    // accepted, and the layout then leaves out the box's extra space.
    if (m_bInfoBoxShown)
        if (auto* pane = dynamic_cast<CVLMFCSectionBar*>(parent))
            if ((m_pInfoBox = pane->CreateInfoBox(this)) != nullptr && m_pInfoBox->GetSafeHwnd()) {
                ::SetWindowLongPtrW(m_pInfoBox->m_hWnd, GWLP_ID, LONG_PTR(kInfoBoxControlId));
                m_pInfoBox->ShowWindow(SW_SHOWNOACTIVATE);
            }
    RecalcLayout();
    return TRUE;
}

// Adds a page as the last tab. The adapter starts with an empty rectangle and without WS_VISIBLE;
// RecalcLayout sizes it and SetActiveTab shows it. If the adapter can't be created, no tab is
// added.
void CVLMFCSectionBarTabCtrl::AddSection(CWnd* page, LPCWSTR label, UINT image, BOOL hidden)
{
    auto adapter = std::make_unique<CDockablePaneAdapter>();
    if (!adapter->Create(label, this, CRect(0, 0, 0, 0), FALSE, 0, WS_CHILD | WS_CLIPCHILDREN))
        return;
    adapter->SetWrappedWnd(page);
    adapter->SetDefaultPaneDivider(nullptr);
    AddTab(adapter.get(), label, image, TRUE);
    // The tab holds a plain pointer, so m_adapters keeps the adapter alive as long as this
    // control.
    m_adapters.push_back(std::move(adapter));
    if (hidden)
        ShowTab(GetTabsNum() - 1, FALSE);
    RebuildToolBar();
}

void CVLMFCSectionBarTabCtrl::SetImages()
{
    if (!Uses2003Style())
        return;
    const SIZE size = GetSectionImageSize();
    HIMAGELIST list = nullptr;
    // The old list is replaced only after a successful load. On failure a partly made list is
    // destroyed and the current images stay in use.
    if (LoadImageListScaled(list, kSectionImages, kSectionImagesMask, 16, 16, size.cx, size.cy)) {
        if (m_hImages)
            ImageList_Destroy(m_hImages);
        m_hImages = list;
    } else if (list) {
        ImageList_Destroy(list);
    }
    RecalcLayout();
}

// ImageList_GetIcon makes a new icon on each call, which the caller must destroy. Null is returned
// without images or for a tab or image index out of range.
HICON CVLMFCSectionBarTabCtrl::GetSectionIcon(int tab) const
{
    if (!m_hImages || tab < 0 || tab >= GetTabsNum())
        return nullptr;
    const UINT image = m_tabs[size_t(tab)].image;
    if (image >= UINT(ImageList_GetImageCount(m_hImages)))
        return nullptr;
    return ImageList_GetIcon(m_hImages, int(image), 0);
}

COLORREF CVLMFCSectionBarTabCtrl::RowBackground() const
{
    auto* flat = dynamic_cast<CVLMFCVisualManagerFlat*>(CMFCVisualManager::GetInstance());
    return flat ? flat->m_clrSection1 : GetSysColor(COLOR_WINDOW);
}

// Passes the stored colour and glyph state to the row, so callers that change them do so before
// this call.
void CVLMFCSectionBarTabCtrl::RebuildToolBar()
{
    if (!m_row || !m_row->GetSafeHwnd())
        return;
    m_row->m_clrBackground = m_clrRowBackground;
    m_row->Rebuild(m_nGlyphState);
}

BOOL CVLMFCSectionBarTabCtrl::IsTabDetachable(int tab) const
{
    return Uses2003Style() ? FALSE : CMFCBaseTabCtrl::IsTabDetachable(tab);
}

SIZE CVLMFCSectionBarTabCtrl::GetSectionImageSize() const
{
    // 16 pixels at 96 dpi, 24 at 144 dpi.
    const int side = MulDiv(16, GetScreenDpiY(), 96);
    return SIZE{side, side};
}

int CVLMFCSectionBarTabCtrl::GetButtonRowHeight() const
{
    // At 96 dpi the row is 16 + 12 = 28 high, at 144 dpi 24 + 18 = 42. The value 0 tells
    // RecalcLayout that there is no row.
    return m_bButtonRowShown ? GetSectionImageSize().cy + MulDiv(12, GetScreenDpiY(), 96) : 0;
}

// Computes the three areas and moves the child windows into them. It runs on every size change and
// before a page is shown, and it also refreshes the row's colours and buttons.
void CVLMFCSectionBarTabCtrl::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(m_nBorderSize + 1, m_nBorderSize + 1);
    const int row = GetButtonRowHeight();
    // Begins 3 pixels down and leaves 4 above and below the text: with a text height of 13 and no
    // border it runs from 4 to 25.
    m_rectTopStrip = CRect(client.left, client.top + 3, client.right, client.top + 3 + 2 * 4 + TextHeight());
    if (m_bInfoBoxShown && m_pInfoBox && m_pInfoBox->GetSafeHwnd()) {
        CRect box;
        m_pInfoBox->GetWindowRect(&box);
        ::SetWindowPos(m_pInfoBox->m_hWnd, nullptr, m_rectTopStrip.left + 5, m_rectTopStrip.top + 3, box.Width(),
                       box.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        // The box needs a taller strip, so in the same example the pages begin at 32 instead of
        // 25.
        m_rectTopStrip.bottom += 7;
    }
    // The lower limit keeps the height from going negative when the control is too small for strip
    // and row.
    m_rectPages = CRect(client.left, m_rectTopStrip.bottom, client.right, std::max(m_rectTopStrip.bottom, client.bottom - row));
    // Hidden pages are sized too, not just the active one.
    for (const Tab& tab : m_tabs)
        if (tab.wnd && tab.wnd->GetSafeHwnd())
            ::SetWindowPos(tab.wnd->m_hWnd, nullptr, m_rectPages.left, m_rectPages.top, m_rectPages.Width(),
                           m_rectPages.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_rectRow = row ? CRect(client.left, client.bottom - row, client.right, client.bottom) : CRect();
    Invalidate(FALSE);
    if (!m_row || !m_row->GetSafeHwnd())
        return;
    if (!row) {
        m_row->ShowWindow(SW_HIDE);
        return;
    }
    m_clrRowBackground = RowBackground();
    // The glyph state follows the brightness of the row's background, so it is chosen after the
    // colour and before the rebuild.
    m_nGlyphState = IsDarkColor(m_clrRowBackground) ? 3 : 0;
    ::SetWindowPos(m_row->m_hWnd, nullptr, m_rectRow.left, m_rectRow.top, m_rectRow.Width(), m_rectRow.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RebuildToolBar();
}

// Takes up new colours without a new layout. The box is redrawn with its children, and a visible
// row is rebuilt because its buttons depend on the glyph state.
void CVLMFCSectionBarTabCtrl::UpdateColors()
{
    if (m_pInfoBox && m_pInfoBox->GetSafeHwnd())
        ::RedrawWindow(m_pInfoBox->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    const COLORREF background = RowBackground();
    if (m_bButtonRowShown)
        m_clrRowBackground = background;
    m_nGlyphState = IsDarkColor(background) ? 3 : 0;
    if (GetSafeHwnd())
        Invalidate(FALSE);
    if (m_bButtonRowShown)
        RebuildToolBar();
}

void CVLMFCSectionBarTabCtrl::OnSize(UINT type, int cx, int cy)
{
    CMFCBaseTabCtrl::OnSize(type, cx, cy);
    RecalcLayout();
}

// Returns FALSE for an index out of range and TRUE without further work when the tab is already
// active.
BOOL CVLMFCSectionBarTabCtrl::SetActiveTab(int tab)
{
    if (tab < 0 || tab >= GetTabsNum())
        return FALSE;
    if (tab == m_iActiveTab)
        return TRUE;
    if (CWnd* before = GetTabWnd(m_iActiveTab); before && before->GetSafeHwnd())
        before->ShowWindow(SW_HIDE);
    m_iActiveTab = tab;
    // Brings m_rectPages up to date before the new page is placed by it.
    RecalcLayout();
    if (m_row && m_row->GetSafeHwnd())
        m_row->UpdateChecks();
    CWnd* page = GetTabWnd(tab);
    // RecalcLayout has already given the page its exact size, and SetWindowPos sends no WM_SIZE
    // for an unchanged size. With a width of 200 the page goes to 201 and back to 200, which sends
    // it two.
    if (page && page->GetSafeHwnd()) {
        page->ShowWindow(SW_SHOWNOACTIVATE);
        // One pixel wider first, then exactly, so that the page lays itself out.
        ::SetWindowPos(page->m_hWnd, HWND_TOP, m_rectPages.left, m_rectPages.top, m_rectPages.Width() + 1,
                       m_rectPages.Height(), SWP_NOACTIVATE);
        ::SetWindowPos(page->m_hWnd, HWND_TOP, m_rectPages.left, m_rectPages.top, m_rectPages.Width(),
                       m_rectPages.Height(), SWP_NOACTIVATE);
    }
    if (CWnd* pane = GetParent(); pane && pane->GetSafeHwnd()) {
        // The pane's caption takes the label of the active section.
        pane->SetWindowText(m_tabs[size_t(tab)].label.GetString());
        ::RedrawWindow(pane->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    // The first activation leaves the focus where it is; later ones move it to the page.
    if (m_bActivatedOnce && page && page->GetSafeHwnd())
        page->SetFocus();
    m_bActivatedOnce = true;
    return TRUE;
}

void CVLMFCSectionBarTabCtrl::RestoreTabOrder(BOOL noActivation, int section)
{
    if (!dynamic_cast<CVLMFCSectionBar*>(FromHandlePermanent(::GetParent(m_hWnd))))
        return;
    std::array<int, 5> numbers = ReadSectionsOrder();
    // Every place must name one of this control's tabs.
    if (std::any_of(numbers.begin(), numbers.end(), [this](int n) { return n < 1 || n > GetTabsNum(); }))
        numbers = {1, 2, 3, 4, 5};
    ResetTabsOrder();
    std::vector<int> order;
    // The stored places count from 1 and tabs from 0: 2, 1, 3, 4, 5 becomes 1, 0, 2, 3, 4.
    for (int n : numbers)
        order.push_back(n - 1);
    SetTabsOrder(order);
    RebuildToolBar();
    // The order and the buttons are already updated here; the caller just keeps the active tab.
    if (noActivation)
        return;
    // 255 stands for no particular section and leaves the active tab unchanged.
    if (section != 255)
        SetActiveTab(section);
    RecalcLayout();
}

// Numbers the visible tabs without gaps. With the order 1, 0, 2 and tab 0 hidden, tab 1 gets the
// first command and Ctrl+1, tab 2 the next command and Ctrl+2.
std::vector<SectionButton> CVLMFCSectionBarTabCtrl::GetSectionButtons() const
{
    std::vector<SectionButton> buttons;
    for (int tab : m_order) {
        if (!IsTabVisible(tab))
            continue;
        const int n = int(buttons.size());
        CString text;
        text.Format(u"%s (Ctrl+%d)", m_tabs[size_t(tab)].label.GetString(), n + 1);
        buttons.push_back(SectionButton{kSectionButtonFirstCommand + UINT(n), tab, text});
    }
    return buttons;
}

// Takes an index into GetSectionButtons, not a tab index. Returns 1 after a switch, and 0 when the
// index is out of range or the section is already active.
int CVLMFCSectionBarTabCtrl::OnSectionButton(int button)
{
    const std::vector<SectionButton> buttons = GetSectionButtons();
    if (button < 0 || button >= int(buttons.size()))
        return 0;
    const int tab = buttons[size_t(button)].tab;
    if (tab == m_iActiveTab)
        return 0;
    SetActiveTab(tab);
    // Sent after the switch, so the frame finds the new tab active.
    if (CFrameWnd* frame = GetParentFrame())
        frame->SendMessage(GetChangeActiveTabMessage(), WPARAM(tab), LPARAM(this));
    return 1;
}

// Places the buttons for a given width, with the customize button at the right end. At 96 dpi
// cells are 26 by 30 and the customize button is 26 wide.
SectionRowLayout CVLMFCSectionBarTabCtrl::LayOutSectionRow(int width) const
{
    SectionRowLayout layout;
    const SIZE image = GetSectionImageSize();
    const int cellWidth = image.cx + 10, cellHeight = image.cy + 14;
    const int menuGlyph = MulDiv(9, GetScreenDpiY(), 96);
    const int customizeWidth = std::max(cellWidth, menuGlyph + 10);
    layout.customize = CRect(width - customizeWidth, 0, width, cellHeight);
    const int count = int(GetSectionButtons().size());
    // Overlapping by 2, each cell adds 24 pixels. For width 100 and five sections, (100 - 26 + 2)
    // / 24 = 3 buttons fit and 2 overflow. The clamp covers rows wider than needed and rows too
    // narrow for a single button.
    layout.overflow = std::clamp(count - (width - customizeWidth + 2) / (cellWidth - 2), 0, count);
    // Buttons that overflow keep these empty rectangles, so the indexes still match
    // GetSectionButtons.
    layout.buttons.assign(size_t(count), CRect());
    const int placed = count - layout.overflow;
    // From the last placed button to the first, right to left, each cell overlapping its neighbour by 2.
    int right = layout.customize.left + 2;
    for (int i = placed - 1; i >= 0; --i) {
        layout.buttons[size_t(i)] = CRect(right - cellWidth, 0, right, cellHeight);
        right = right - cellWidth + 2;
    }
    // Space left over on the left is closed by moving the buttons to 0. In the example they lie at
    // 2, 26 and 50 and end up at 0, 24 and 48, now from 1 to 28 vertically.
    if (placed > 0 && layout.buttons[0].left > 0) {
        const int shift = layout.buttons[0].left;
        for (int i = 0; i < placed; ++i) {
            layout.buttons[size_t(i)].OffsetRect(-shift, 0);
            layout.buttons[size_t(i)].top += 1;
            layout.buttons[size_t(i)].bottom -= 2;
        }
    }
    return layout;
}

std::vector<SectionMenuItem> CVLMFCSectionBarTabCtrl::GetCustomizeMenu(int overflow) const
{
    std::vector<SectionMenuItem> items;
    const std::vector<SectionButton> buttons = GetSectionButtons();
    // Keeps the start index of the loop below from running under zero.
    overflow = std::clamp(overflow, 0, int(buttons.size()));
    // The overflowing buttons are the last ones: five buttons with an overflow of 2 list the
    // fourth and fifth. They carry the buttons' own commands, so OnCommand treats menu and row
    // alike.
    for (size_t i = buttons.size() - size_t(overflow); i < buttons.size(); ++i)
        items.push_back(SectionMenuItem{buttons[i].command, m_tabs[size_t(buttons[i].tab)].label});
    // An entry with command 0 and no text divides the sections from the customize command; it is
    // left out when no section precedes it.
    if (!items.empty())
        items.push_back(SectionMenuItem{0, CString()});
    items.push_back(SectionMenuItem{kSectionsCustomizeCommand, u"Customize Sections Pane..."});
    return items;
}

BOOL CVLMFCSectionBarTabCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == kSectionsCustomizeCommand) {
        if (CFrameWnd* frame = GetParentFrame())
            frame->SendMessage(WM_COMMAND, cmd::kCustomizeSections, 0);
        return TRUE;
    }
    // The range spans the number of tabs, which is never less than the number of buttons;
    // OnSectionButton ignores an index beyond the visible ones.
    if (id >= kSectionButtonFirstCommand && id < kSectionButtonFirstCommand + UINT(GetTabsNum())) {
        OnSectionButton(int(id - kSectionButtonFirstCommand));
        return TRUE;
    }
    if (id >= 0xF200 && id <= 0xF20A)
        return TRUE; // one page button more or fewer: never in the program's configuration
    return CMFCBaseTabCtrl::OnCommand(wParam, lParam);
}

void CVLMFCSectionBarTabCtrl::OnPaint()
{
    // The control is created with WS_CLIPCHILDREN, so this paints around the visible pages, box
    // and row, not over them.
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    auto* pane = dynamic_cast<CBasePane*>(FromHandlePermanent(::GetParent(m_hWnd)));
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    // The flat look fills the sections' area with its section colour; others as a bar.
    auto* flat = dynamic_cast<CVLMFCVisualManagerFlat*>(manager);
    if (flat)
        FillSolid(dc.GetSafeHdc(), client, flat->m_clrSection1);
    else if (manager)
        manager->OnFillBarBackground(dc.GetSafeHdc(), pane, client, client);
    else
        FillSolid(dc.GetSafeHdc(), client, GetSysColor(COLOR_BTNFACE));
    // The strip behind the information box, all but its last pixel row.
    CRect strip(client.left, client.top, client.right, m_rectTopStrip.bottom - 1);
    // Painted after the background because it lies on top of it; its height comes from the last
    // RecalcLayout.
    FillSolid(dc.GetSafeHdc(), strip, flat ? flat->m_clrPaneHeader : GetSysColor(COLOR_BTNFACE));
}
