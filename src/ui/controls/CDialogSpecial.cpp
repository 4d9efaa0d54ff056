/*
 * Lets one dialog class run modally or modeless. CreateModeless sets m_bModeless before the window
 * is made, and that flag decides the ending: OnOK and OnCancel record the answer, then either
 * destroy the window or leave closing to CDialog, and PostNcDestroy deletes a modeless object.
 * WindowProc sees WM_DESTROY and tooltip requests ahead of the base class. g_current is shared by
 * all instances, and a dialog clears it only while it is the one pointed to.
 */
#include "ui/controls/CDialogSpecial.h"

#include "controls/ToolTipControl.h"
#include "core/text/CStringTable.h"
#include "platform/window/Icons.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CDialogSpecial, CDialog)

namespace {
CDialogSpecial* g_current = nullptr;
constexpr int kTipCharacters = 80; // the notification's buffer, terminator included
} // namespace

CDialogSpecial::CDialogSpecial(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_nTemplateId(templateId)
{
}

CDialogSpecial* CDialogSpecial::GetCurrent()
{
    return g_current;
}

BOOL CDialogSpecial::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nIconId) {
        // Loaded without LR_SHARED, so both icons belong to this dialog and OnDestroy has to free
        // them.
        HICON small = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(m_nIconId), IMAGE_ICON, 16, 16, 0));
        if (HICON old = reinterpret_cast<HICON>(SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small))))
            DestroyIcon(old);
        HICON big = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(m_nIconId), IMAGE_ICON, 32, 32, 0));
        if (HICON old = reinterpret_cast<HICON>(SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big))))
            DestroyIcon(old);
    }
    return TRUE;
}

BOOL CDialogSpecial::CreateModeless()
{
    m_bModeless = TRUE;
    // OnInitDialog reads the id during Create, so the fallback must be in place before that call.
    if (m_nIconId == 0)
        m_nIconId = 128;
    // Set before creation, so GetCurrent already returns this dialog while OnInitDialog runs. If
    // creation fails it becomes null; an earlier current dialog is not put back.
    g_current = this;
    if (!CDialog::Create(m_nTemplateId, nullptr)) {
        if (g_current == this)
            g_current = nullptr;
        return FALSE;
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    return TRUE;
}

void CDialogSpecial::OnOK()
{
    // Stored before DestroyWindow, because a modeless object is deleted in PostNcDestroy during
    // that call and no member may be touched afterwards.
    m_bAccepted = TRUE;
    if (m_bModeless)
        DestroyWindow();
    else
        CDialog::OnOK();
}

void CDialogSpecial::OnCancel()
{
    m_bAccepted = FALSE;
    if (m_bModeless)
        DestroyWindow();
    else
        CDialog::OnCancel();
}

void CDialogSpecial::OnDestroy()
{
    if (g_current == this)
        g_current = nullptr;
    // The icons are asked back from the window, so this must run while it can still answer
    // WM_GETICON.
    if (m_nIconId) {
        for (WPARAM kind : {WPARAM(ICON_SMALL), WPARAM(ICON_BIG)})
            if (HICON icon = reinterpret_cast<HICON>(SendMessage(WM_GETICON, kind, 0)))
                DestroyIcon(icon);
    }
}

void CDialogSpecial::PostNcDestroy()
{
    // A modeless dialog must therefore be allocated with new, and its creator must not delete it
    // after the window has gone.
    if (m_bModeless)
        delete this;
}

BOOL CDialogSpecial::OnToolTipText(NMHDR* notification)
{
    auto* wide = reinterpret_cast<NMTTDISPINFOW*>(notification);
    UINT_PTR id = notification->idFrom;
    if (wide->uFlags & TTF_IDISHWND)
        id = UINT_PTR(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    if (id == 0)
        return FALSE;
    const char16_t* entry = stringtable::Find(UINT(id));
    if (!entry)
        return FALSE;
    // Only the part after the first line break is the tip: "Open a file\nOpen" gives "Open".
    const char16_t* newline = std::char_traits<char16_t>::find(entry, std::char_traits<char16_t>::length(entry), u'\n');
    const CString tip = newline ? CString(newline + 1) : CString();
    if (notification->code == TTN_NEEDTEXTA) {
        auto* narrow = reinterpret_cast<NMTTDISPINFOA*>(notification);
        const std::string bytes = platform::Utf16ToUtf8(std::u16string_view(tip.GetString(), size_t(tip.GetLength())));
        const size_t n = std::min(bytes.size(), size_t(kTipCharacters - 1));
        std::memcpy(narrow->szText, bytes.data(), n);
        narrow->szText[n] = 0;
    } else {
        // At most 79 characters are copied, which leaves the last of the 80 for the terminator.
        const int n = std::min(tip.GetLength(), kTipCharacters - 1);
        std::copy(tip.GetString(), tip.GetString() + n, wide->szText);
        wide->szText[n] = 0;
    }
    ::SetWindowPos(notification->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

LRESULT CDialogSpecial::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        OnDestroy();
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && (header->code == TTN_NEEDTEXTW || header->code == TTN_NEEDTEXTA))
            return OnToolTipText(header);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
