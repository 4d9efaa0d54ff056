/*
 * Runs one in-place edit at a time by subclassing an Edit window. Begin creates the window, ties
 * this object to it through a window property and swaps in Procedure, which turns Enter, Escape
 * and focus loss into End; End reports the text, then undoes these steps and destroys the window.
 */
#include "controls/LabelEditor.h"

#include "controls/ControlData.h"
#include "controls/ControlStyles.h"
#include "platform/window/KeyboardInput.h"

namespace {
constexpr char16_t kEditorProperty[] = u"QrvnLabelEditor";
constexpr UINT_PTR kEditorId = 1;
} // namespace

// An edit still open is reported to the callback as not kept, so what the callback uses must
// outlive this object.
CLabelEditor::~CLabelEditor() { End(false); }

HWND CLabelEditor::Begin(HWND owner, const RECT& r, const std::u16string& text, HFONT font, EndHandler onEnd)
{
    End(true);
    HWND edit = CreateWindowExW(0, WC_EDITW, text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                                RectWidth(r), RectHeight(r), owner, reinterpret_cast<HMENU>(kEditorId), nullptr, nullptr);
    if (!edit)
        return nullptr;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    m_owner = owner;
    m_edit = edit;
    m_onEnd = std::move(onEnd);
    // The property comes before the new procedure, which finds its object by it and would
    // otherwise fall back to DefWindowProcW.
    SetPropW(edit, kEditorProperty, reinterpret_cast<HANDLE>(this));
    m_base = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return edit;
}

void CLabelEditor::End(bool keep)
{
    HWND edit = m_edit;
    if (!edit)
        return;
    m_edit = nullptr; // ending is under way: the focus loss below must not end it again
    std::u16string text = ControlText(edit);
    // Read before the callback, which may move the focus itself.
    bool hadFocus = GetFocus() == edit;
    EndHandler onEnd = std::move(m_onEnd);
    m_onEnd = nullptr;
    if (onEnd)
        onEnd(keep, text);
    RemovePropW(edit, kEditorProperty);
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_base));
    DestroyWindow(edit);
    if (hadFocus && IsWindow(m_owner))
        SetFocus(m_owner);
}

LRESULT CLabelEditor::Procedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CLabelEditor*>(GetPropW(edit, kEditorProperty));
    WNDPROC base = self ? self->m_base : DefWindowProcW;
    if (!self || self->m_edit != edit)
        return CallWindowProcW(base, edit, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProcW(base, edit, message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            self->End(wParam == VK_RETURN);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == u'\r' || wParam == 0x1B)
            return 0; // already ended by the key-down
        break;
    case WM_KILLFOCUS: {
        // The base procedure goes first, since End destroys the window. By now GetFocus no longer
        // gives the editor, so End leaves the focus where the user put it.
        LRESULT r = CallWindowProcW(base, edit, message, wParam, lParam);
        self->End(true);
        return r;
    }
    default: break;
    }
    return CallWindowProcW(base, edit, message, wParam, lParam);
}
