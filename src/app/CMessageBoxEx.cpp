/*
 * Shows the program's message boxes and the system's through one presenter. A program box runs as
 * a CMessageBoxEx, attached to the window while that is being made, so that it can rearrange the
 * buttons at WM_INITDIALOG; a system box runs without that object. Both kinds share the
 * presenter's idle callback.
 */
#include "app/CMessageBoxEx.h"

#include "ui/reminders/SoundOutput.h"

#include "controls/MessageBoxWindow.h"
#include "core/log/ProductInfo.h"

CMessageBoxEx::CMessageBoxEx(CWnd* owner, LPCWSTR text, LPCWSTR caption, UINT type)
    : m_caption(caption && *caption ? caption : product::kName), m_text(text ? text : u""), m_owner(owner), m_type(type)
{
}

UINT CMessageBoxEx::TypeShown(UINT type)
{
    // MB_YESNO (4) without an icon becomes 0x34; with MB_ICONQUESTION (0x24) it stays as it is,
    // and so does MB_RETRYCANCEL, which is not among the four.
    const UINT buttons = type & MB_TYPEMASK;
    const bool warns = buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_YESNO;
    return (type & MB_ICONMASK) == 0 && warns ? type | MB_ICONWARNING : type;
}

int CMessageBoxEx::DoModal(const std::function<void(HWND box)>& onIdle)
{
    MessageBoxRequest request;
    request.kind = MessageBoxKind::ProgramDialog;
    request.owner = m_owner ? m_owner->GetSafeHwnd() : nullptr;
    request.text = m_text;
    request.caption = m_caption;
    request.type = TypeShown(m_type);
    int answer = 0;
    // The box's window is the first one the run makes: it is attached to this object before its
    // first message, so WM_INITDIALOG passes here.
    CreateAttached([&]() -> HWND {
        answer = RunMessageBoxWindow(request, onIdle);
        // The box has already run by now, so there is no window to hand back; the answer leaves
        // through the captured variable.
        return nullptr;
    });
    return answer;
}

LRESULT CMessageBoxEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_INITDIALOG && (m_type & MB_TYPEMASK) != 0 && ::GetDlgItem(m_hWnd, IDYES) &&
        ::GetDlgItem(m_hWnd, IDNO) && ::GetDlgItem(m_hWnd, IDCANCEL))
        ShowOnlyYesAndNo();
    return result;
}

void CMessageBoxEx::ShowOnlyYesAndNo()
{
    HWND yes = ::GetDlgItem(m_hWnd, IDYES), no = ::GetDlgItem(m_hWnd, IDNO), cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    // Both places are measured before anything moves: with Yes, No and Cancel at 10, 100 and 190,
    // Yes goes to 100 and No to 190.
    RECT noPlace, cancelPlace;
    ::GetWindowRect(no, &noPlace);
    ::GetWindowRect(cancel, &cancelPlace);
    ScreenToClient(&noPlace);
    ScreenToClient(&cancelPlace);
    ::ShowWindow(cancel, SW_HIDE);
    ::MoveWindow(no, cancelPlace.left, cancelPlace.top, cancelPlace.right - cancelPlace.left,
                 cancelPlace.bottom - cancelPlace.top, TRUE);
    ::MoveWindow(yes, noPlace.left, noPlace.top, noPlace.right - noPlace.left, noPlace.bottom - noPlace.top, TRUE);
}

void CAppMessageBoxPresenter::Beep(UINT type)
{
    ++beeps;
    PlayEventSound(type);
}

int CAppMessageBoxPresenter::Show(const MessageBoxRequest& request)
{
    if (request.kind == MessageBoxKind::System)
        return RunMessageBoxWindow(request, onIdle);
    CMessageBoxEx box(request.owner ? CWnd::FromHandle(request.owner) : nullptr, request.text.GetString(),
                      request.caption.GetString(), request.type);
    return box.DoModal(onIdle);
}
