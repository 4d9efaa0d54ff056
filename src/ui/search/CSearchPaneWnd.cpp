#include "ui/search/CSearchPaneWnd.h"

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "controls/EditControl.h"
#include "controls/StaticControl.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "draw/CDC.h"
#include "framework/ControlMessages.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/ViewSession.h"

#include <algorithm>
#include <iterator>

namespace {

int Px(int pixels)
{
    return MulDiv(pixels, int(GetDpiForSystem()), 96);
}

} // namespace

CString CSearchPaneWnd::ResultCaption(int count)
{
    CString caption;
    caption.Format(u"Found %d item%s | Advanced Search", count, count == 1 ? u"" : u"s");
    return caption;
}

BOOL CSearchPaneWnd::CreateSearchWindow(CItemObjMan* items, const RECT& place, std::function<void()> closed)
{
    m_items = items;
    m_closed = std::move(closed);
    m_closeOnEsc = GetProfileInt(u"Search", u"ESC", 0) != 0;
    return CreateEx(0, CBaseWnd::BaseClassName(), u"Advanced Search", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                    place, nullptr, 0);
}

BOOL CSearchPaneWnd::CreateCriteria()
{
    m_criteria.SetItemManager(m_items);
    // The bar's template holds every kind of control the program's start registers; a window made
    // before that (or without it) registers them here.
    RegisterComboBoxClass();
    RegisterEditClass();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterDateTimeClass();
    if (!m_criteria.Create(this, kCriteriaId, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kCriteriaId))
        return FALSE;
    m_criteria.m_onKindChanged = [this](int kind) { OnKindChanged(kind); };
    m_criteria.InitControls();
    return TRUE;
}

int CSearchPaneWnd::CriteriaHeight() const
{
    CRect bar;
    if (m_criteria.m_hWnd)
        m_criteria.GetWindowRect(&bar);
    return bar.Height() > 0 ? bar.Height() : Px(100);
}

void CSearchPaneWnd::Layout(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const int top = CriteriaHeight();
    if (m_criteria.m_hWnd)
        m_criteria.MoveWindow(CRect(0, 0, width, top), TRUE);
    if (m_view.m_hWnd)
        ::MoveWindow(m_view.m_hWnd, 0, top, width, std::max(0, height - top), TRUE);
}

int CSearchPaneWnd::GetSearchKind() const
{
    return m_criteria.GetKind();
}

void CSearchPaneWnd::SetSearchKind(int kind)
{
    if (!m_criteria.m_hWnd || kind == m_criteria.GetKind())
        return;
    m_criteria.SetKind(kind);
    OnKindChanged(m_criteria.GetKind());
}

void CSearchPaneWnd::OnKindChanged(int kind)
{
    CSearchItemsParams criteria;
    criteria.m_kind = kind;
    m_view.SetSearchParams(criteria);
    if (CBaseTable* table = m_view.GetSearchTable())
        table->DeleteAllVisualItems();
    ::RedrawWindow(m_view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

HWND CSearchPaneWnd::GetTextBox() const
{
    CSearchDialogBarControls& criteria = const_cast<CSearchDialogBarControls&>(m_criteria);
    if (!criteria.TextCombo().m_hWnd)
        return nullptr;
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (criteria.TextCombo().GetComboBoxInfo(&info) && info.hwndItem)
        return info.hwndItem;
    return criteria.TextCombo().m_hWnd;
}

void CSearchPaneWnd::SetSearchText(const CString& text)
{
    if (m_criteria.TextCombo().m_hWnd)
        m_criteria.TextCombo().SetWindowText(text);
}

HRESULT CSearchPaneWnd::Search(BOOL rebuild)
{
    if (rebuild) {
        CSearchItemsParams criteria;
        if (!m_criteria.BuildSearchParams(criteria))
            return 0;
        m_view.SetSearchParams(criteria);
    }
    CReloadItemsParamsNEW request;
    request.m_folderSource = reloadfolders::kExactly;
    m_view.GetFolderSelection(request.m_folders);
    const HRESULT hr = m_view.ReloadItems(request);
    if (!IsReloadSuccess(hr)) {
        CloseSessionOnError(m_items, hr, kViewSessionError, TRUE);
        return hr;
    }
    ::SetWindowTextW(m_hWnd, ResultCaption(m_view.GetItemCount()).GetString());
    // The caption is drawn by the window itself: its frame is painted again with the new text.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    ::RedrawWindow(m_view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return hr;
}

BOOL CSearchPaneWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_F5 || (msg->wParam == VK_RETURN && m_criteria.TextCombo().m_hWnd &&
                                          (msg->hwnd == m_criteria.TextCombo().m_hWnd || ::IsChild(m_criteria.TextCombo().m_hWnd, msg->hwnd)))) {
            Search(TRUE);
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE && m_closeOnEsc) {
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            return TRUE;
        }
    }
    return CBaseWnd::PreTranslateMessage(msg);
}

LRESULT CSearchPaneWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        if (result == -1 || !CreateCriteria())
            return -1;
        m_view.SetContext(m_items, CString(), 0);
        if (m_items)
            m_view.SetContext(m_items, ViewUserOf(*m_view.GetDbManager(), CString()), 0);
        if (!m_view.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0},
                             this, CSearchViewWnd::kControlId)) {
            QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The search results could not be created."));
            return -1;
        }
        // The results show the columns of the kind the bar starts with.
        OnKindChanged(m_criteria.GetKind());
        return result;
    }
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        if (HWND text = GetTextBox())
            ::SetFocus(text);
        return 0;
    case WM_ERASEBKGND: {
        CRect client;
        GetClientRect(&client);
        CDC dc;
        dc.m_hDC = reinterpret_cast<HDC>(wParam);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        dc.FillSolidRect(&client, manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_BTNFACE));
        dc.m_hDC = nullptr;
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == searchbar::kSearch && HIWORD(wParam) == BN_CLICKED) {
            Search(TRUE);
            return 0;
        }
        return CBaseWnd::WindowProc(message, wParam, lParam);
    case WM_CLOSE:
        if (m_closed) {
            // The owner destroys the window; nothing of it may be touched after this.
            const std::function<void()> closed = m_closed;
            closed();
            return 0;
        }
        return CBaseWnd::WindowProc(message, wParam, lParam);
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
