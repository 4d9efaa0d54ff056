#include "ui/search/CSearchPaneWnd.h"

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ControlStyles.h"
#include "controls/EditControl.h"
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
#include "ui/views/ViewSession.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char16_t* kKindNames[] = {u"Events", u"Contacts", u"Notes", u"Tasks"};

int Px(int pixels)
{
    return MulDiv(pixels, int(GetDpiForSystem()), 96);
}

HWND MakeControl(const char16_t* windowClass, const char16_t* text, DWORD style, HWND parent, UINT id)
{
    HWND control = ::CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                                     reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
    if (control)
        ::SendMessageW(control, WM_SETFONT, WPARAM(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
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
    RegisterComboBoxClass();
    RegisterEditClass();
    RegisterButtonClass();
    m_kindLabel = MakeControl(u"Static", u"Look for:", 0, m_hWnd, 0xFFFF);
    m_kind = MakeControl(u"ComboBox", u"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, m_hWnd, kKindId);
    m_textLabel = MakeControl(u"Static", u"Search for:", 0, m_hWnd, 0xFFFF);
    m_text = MakeControl(u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, m_hWnd, kTextId);
    m_button = MakeControl(u"Button", u"&Search", BS_PUSHBUTTON | WS_TABSTOP, m_hWnd, kSearchButtonId);
    if (!m_kind || !m_text || !m_button)
        return FALSE;
    for (const char16_t* name : kKindNames)
        ::SendMessageW(m_kind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessageW(m_kind, CB_SETCURSEL, 0, 0);
    return TRUE;
}

int CSearchPaneWnd::CriteriaHeight() const
{
    return Px(44);
}

void CSearchPaneWnd::Layout(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const int row = Px(22), top = Px(11), gap = Px(8);
    int x = Px(10);
    auto place = [&](HWND control, int wide) {
        if (control)
            ::MoveWindow(control, x, top + (control == m_kindLabel || control == m_textLabel ? Px(4) : 0), wide,
                         control == m_kind ? Px(160) : row, TRUE);
        x += wide + gap;
    };
    place(m_kindLabel, Px(58));
    place(m_kind, Px(110));
    place(m_textLabel, Px(66));
    const int textWidth = std::max(Px(80), width - x - Px(90) - Px(10) - gap);
    place(m_text, textWidth);
    place(m_button, Px(90));
    if (m_view.m_hWnd)
        ::MoveWindow(m_view.m_hWnd, 0, CriteriaHeight(), width, std::max(0, height - CriteriaHeight()), TRUE);
}

int CSearchPaneWnd::GetSearchKind() const
{
    const LRESULT index = m_kind ? ::SendMessageW(m_kind, CB_GETCURSEL, 0, 0) : 0;
    return index >= 0 && index < LRESULT(std::size(kKinds)) ? kKinds[index] : searchkind::kEvents;
}

void CSearchPaneWnd::SetSearchKind(int kind)
{
    const auto found = std::find(std::begin(kKinds), std::end(kKinds), kind);
    if (m_kind && found != std::end(kKinds))
        ::SendMessageW(m_kind, CB_SETCURSEL, WPARAM(found - std::begin(kKinds)), 0);
}

void CSearchPaneWnd::SetSearchText(const CString& text)
{
    if (m_text)
        ::SetWindowTextW(m_text, text.GetString());
}

HRESULT CSearchPaneWnd::Search(BOOL rebuild)
{
    if (rebuild) {
        CSearchItemsParams criteria;
        criteria.m_kind = GetSearchKind();
        criteria.LoadSearchFields(CSearchItemsParams::kDialogMode);
        const int length = m_text ? ::GetWindowTextLengthW(m_text) : 0;
        if (length == 0)
            return 0;
        std::u16string text(size_t(length) + 1, u'\0');
        ::GetWindowTextW(m_text, text.data(), length + 1);
        criteria.m_searchText = CString(text.c_str());
        criteria.m_searchIn = CSearchItemsParams::kDefaultSearchIn;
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
    ::RedrawWindow(m_view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return hr;
}

BOOL CSearchPaneWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_F5 || (msg->wParam == VK_RETURN && msg->hwnd == m_text)) {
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
        return result;
    }
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        if (m_text)
            ::SetFocus(m_text);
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
    case WM_CTLCOLORSTATIC: {
        // The labels on the criteria's background.
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        const COLORREF background = manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_BTNFACE);
        if (m_labelBrushColor != background || !m_labelBrush.GetSafeHandle()) {
            m_labelBrush.DeleteObject();
            m_labelBrush.CreateSolidBrush(background);
            m_labelBrushColor = background;
        }
        ::SetBkColor(reinterpret_cast<HDC>(wParam), background);
        ::SetTextColor(reinterpret_cast<HDC>(wParam), manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(HBRUSH(m_labelBrush));
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kSearchButtonId && HIWORD(wParam) == BN_CLICKED) {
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
