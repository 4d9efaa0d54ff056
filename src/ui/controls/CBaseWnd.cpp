/*
 * Gives self-drawn windows their class registration, default painting, paste and drag handling.
 * PasteData and StartDragDrop fix the order of the steps and leave the content to virtual methods,
 * so a derived class normally overrides those and not the sequence. PasteScope holds the cursor
 * and clipboard reference for the length of one paste.
 */
#include "ui/controls/CBaseWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "platform/base/Exceptions.h"
#include "platform/window/Cursors.h"
#include "platform/window/DataObject.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/FixedNameTable.h"

IMPLEMENT_DYNCREATE(CBaseWnd, CWnd)

namespace {
// The wait cursor while a paste runs, and the clipboard's data object when none was given.
class PasteScope {
public:
    // The pointer comes by reference because the scope redirects the caller's variable to its own
    // m_clipboard, which is valid only while the scope lives. If the clipboard cannot be read, the
    // variable stays null.
    explicit PasteScope(COleDataObject*& data) : m_old(SetCursor(LoadCursorW(nullptr, IDC_WAIT)))
    {
        if (data)
            return;
        IDataObject* clipboard = nullptr;
        if (SUCCEEDED(OleGetClipboard(&clipboard)) && clipboard) {
            // The scope keeps the reference: the pastes see a data object that owns none, as a drop's.
            m_owned = clipboard;
            m_clipboard.Attach(clipboard, FALSE);
            data = &m_clipboard;
        }
    }
    ~PasteScope()
    {
        // The data object lets go of the interface before the reference that keeps it alive is
        // given up.
        m_clipboard.Release();
        if (m_owned)
            m_owned->Release();
        SetCursor(m_old);
    }

private:
    HCURSOR m_old;
    IDataObject* m_owned = nullptr;
    COleDataObject m_clipboard;
};
} // namespace

const char16_t* CBaseWnd::BaseClassName()
{
    return GetFixedName(kFixedNameBaseWindowClass);
}

CString& CBaseWnd::GetKindName(CString& name)
{
    name = GetFixedName(m_nViewKind);
    return name;
}

BOOL CBaseWnd::GetDrawRect(RECT& rect)
{
    return ::GetClientRect(m_hWnd, &rect);
}

BOOL CBaseWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // Only the first window of a class name registers it; later ones find it here.
    if (GetClassInfoExW(cs.hInstance, cs.lpszClass, &existing))
        return TRUE;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Without this style the windows would get no double-click messages.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW; // the framework routes the window's messages to its object
    wc.hInstance = cs.hInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = cs.lpszClass;
    if (RegisterClassExW(&wc))
        return TRUE;
    QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), CString());
    AfxThrowResourceException();
}

LRESULT CBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered without reaching CWnd::WindowProc, so a derived window that draws itself must take
    // WM_PAINT in its own override first.
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

HRESULT CBaseWnd::PasteData(COleDataObject* data, int value, int, int)
{
    // Declared outside the try, so the wait cursor and the clipboard reference last through the
    // handler and are released on every way out.
    PasteScope scope(data);
    if (!data)
        return QRVN_E_MISSING_ARGUMENT;
    try {
        static const UINT itemsFormat = RegisterClipboardFormatW(GetFixedName(kFixedNameClipboardFormat));
        if (data->IsDataAvailable(CLIPFORMAT(itemsFormat))) {
            const HRESULT hr = PasteItems(data, value);
            // Any other answer ends the search, failures included: an error from PasteItems is
            // returned and the text is not tried.
            if (hr != QRVN_E_MISSING_ARGUMENT)
                return hr;
        }
        if (data->IsDataAvailable(CF_UNICODETEXT) || data->IsDataAvailable(CF_TEXT)) {
            const HRESULT hr = PasteText(data, value);
            if (hr != QRVN_E_MISSING_ARGUMENT)
                return hr;
        }
        if (data->IsDataAvailable(CF_HDROP))
            return PasteFiles(data, value);
        return QRVN_E_MISSING_ARGUMENT;
    } catch (CException* e) {
        e->Delete();
        QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, CString());
        return QRVN_E_OUT_OF_RESOURCES;
    }
}

DROPEFFECT CBaseWnd::StartDragDrop(int, const RECT& startRect)
{
    // The platform's drags begin only when the pointer leaves the start rectangle, never after a wait.
    COleDropSourceObject source(this);
    // The result is deleted here on both paths, so an override must return an object made with new
    // and not keep it.
    COleDataSource* data = CreateDataSource(TRUE, 0);
    if (!data)
        return DROPEFFECT_NONE;
    DROPEFFECT effect = DROPEFFECT_NONE;
    try {
        effect = data->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &startRect, &source);
    } catch (CException*) {
        // Unlike PasteData, which turns an exception into a result code, this frees the data
        // source and passes the exception on to the caller.
        QLOG_ERROR(HRESULT(1), CString());
        delete data;
        throw;
    }
    delete data;
    return effect;
}

LRESULT CBaseWnd::SendKeyDownNotify(HWND target, UINT key, UINT flags)
{
    if (!target)
        return 0;
    NMKEY record{};
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(m_hWnd));
    record.hdr.code = NM_KEYDOWN;
    record.nVKey = key;
    record.uFlags = flags;
    // The record lives on the stack, which is enough because SendMessageW returns only after the
    // target has handled it.
    return ::SendMessageW(target, WM_NOTIFY, WPARAM(record.hdr.idFrom), reinterpret_cast<LPARAM>(&record));
}
