/*
 * Hosts the sections' tab control as the sole content of a docking pane. OnCreate makes the
 * control and also hands it to the base class through m_pTabWnd, OnSize stretches it over the
 * client area, and OnPaint fills the background around it. The m_tabs pointer owns the control, so
 * code running before OnCreate must expect null.
 */
#include "ui/extensions/CVLMFCSectionBar.h"

#include "draw/CDC.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"

IMPLEMENT_DYNAMIC(CVLMFCSectionBar, CBaseTabbedPane)

BEGIN_MESSAGE_MAP(CVLMFCSectionBar, CBaseTabbedPane)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CVLMFCSectionBar::CVLMFCSectionBar() = default;

CVLMFCSectionBar::~CVLMFCSectionBar()
{
    // The window is destroyed while its C++ object still exists; m_tabs deletes the object
    // afterwards.
    if (m_tabs && m_tabs->GetSafeHwnd())
        m_tabs->DestroyWindow();
}

BOOL CVLMFCSectionBar::CanAcceptPane(const CBasePane* pane) const
{
    return m_b2003Style ? FALSE : CBaseTabbedPane::CanAcceptPane(pane);
}

BOOL CVLMFCSectionBar::FloatTab(CWnd* wnd, int tab, BOOL hide)
{
    // The last remaining tab can't be taken out of the pane.
    if (!m_tabs || m_tabs->GetTabsNum() < 2)
        return FALSE;
    return CBaseTabbedPane::FloatTab(wnd, tab, hide);
}

BOOL CVLMFCSectionBar::CreateSectionBar(LPCWSTR caption, CWnd* parent, const RECT& rect, UINT id, DWORD style)
{
    m_strName = caption ? caption : u"";
    return CDockablePane::Create(caption, parent, rect, FALSE, id, style);
}

CVLMFCSectionBarTabCtrl* CVLMFCSectionBar::GetTabControl() const { return m_tabs.get(); }

int CVLMFCSectionBar::OnCreate(CREATESTRUCTW* cs)
{
    if (CBaseTabbedPane::OnCreate(cs) == -1)
        return -1;
    m_tabs = std::make_unique<CVLMFCSectionBarTabCtrl>();
    CRect client(0, 0, cs->cx, cs->cy);
    if (!m_tabs->Create(client, this, kTabControlId)) {
        m_tabs.reset();
        // Returning -1 makes the creation of the pane itself fail.
        return -1;
    }
    // A plain pointer for the base class; ownership stays with m_tabs.
    m_pTabWnd = m_tabs.get();
    return 0;
}

void CVLMFCSectionBar::OnSize(UINT type, int cx, int cy)
{
    CBaseTabbedPane::OnSize(type, cx, cy);
    if (m_tabs && m_tabs->GetSafeHwnd())
        ::SetWindowPos(m_tabs->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVLMFCSectionBar::OnPaint()
{
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnFillBarBackground(dc.GetSafeHdc(), this, client, client);
    else
        ::FillRect(dc.GetSafeHdc(), &client, GetSysColorBrush(COLOR_BTNFACE));
}

void CVLMFCSectionBar::SetCaptionFont(HFONT font)
{
    m_hCaptionFont = font;
    // Before the tab control exists, just the font handle is kept.
    if (m_tabs) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        DeleteDC(dc);
        // Text height plus 5, the same rule the tab control applies at its creation with the
        // default font.
        m_tabs->m_nPageButtonTextHeight = tm.tmHeight + 5;
    }
    if (GetSafeHwnd())
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}
