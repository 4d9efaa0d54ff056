/*
 * Subclasses a parent window for the object's lifetime: each message goes to the window's former
 * procedure first, and for WM_NOTIFY the callback's result then replaces what that procedure
 * returned.
 */
#include "controls/NotifyAnswers.h"

namespace controlstest {
namespace {
constexpr char16_t kAnswers[] = u"QrvnTestNotifyAnswers";
} // namespace

CNotifyAnswers::CNotifyAnswers(HWND parent, Answer answer) : m_parent(parent), m_answer(std::move(answer))
{
    // The property has to be in place before the procedure is swapped, because Procedure finds its
    // object through it; the destructor undoes the two in reverse order.
    SetPropW(parent, kAnswers, reinterpret_cast<HANDLE>(this));
    m_base = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
}

CNotifyAnswers::~CNotifyAnswers()
{
    SetWindowLongPtrW(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_base));
    RemovePropW(m_parent, kAnswers);
}

LRESULT CNotifyAnswers::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CNotifyAnswers*>(GetPropW(hwnd, kAnswers));
    LRESULT base = CallWindowProcW(self->m_base, hwnd, message, wParam, lParam);
    if (message == WM_NOTIFY)
        return self->m_answer(reinterpret_cast<NMHDR*>(lParam));
    return base;
}

} // namespace controlstest
