/*
 * Runs a modeless find or replace dialog that reports each request to its owner in a registered
 * message carrying a FINDREPLACEW record. Create fills the record and text buffers, OnInitDialog
 * shows them in the controls, and the buttons go through OnCommand to Notify, which reads the
 * controls back and sends the record. The record's address is also the key of a map, guarded by a
 * mutex, in which GetNotifier finds the dialog. The object must come from new, because it deletes
 * itself once its window is gone.
 */
#include "framework/CFindReplaceDialog.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

namespace {
// The dialogs by their records, for GetNotifier (the record is all the owner's message carries).
std::mutex g_dialogsLock;
// Takes no lock itself: callers hold g_dialogsLock for as long as they use the reference.
std::map<const FINDREPLACEW*, CFindReplaceDialog*>& Dialogs()
{
    static std::map<const FINDREPLACEW*, CFindReplaceDialog*> dialogs;
    return dialogs;
}

// The size counts the terminator and must be at least 1: with size 4, "search" is cut to "sea". A
// null source gives an empty text.
void CopyText(char16_t* to, int size, LPCWSTR from)
{
    const CString text(from ? from : u"");
    const int n = std::min(text.GetLength(), size - 1);
    std::copy_n(text.GetString(), n, to);
    to[n] = 0;
}
} // namespace

CFindReplaceDialog::CFindReplaceDialog()
{
    m_fr.lStructSize = sizeof(m_fr);
    // The record points into this object's own buffers, so it is good only while the object lives
    // and stays in place.
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = kTextLength;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = kTextLength;
    std::lock_guard<std::mutex> lock(g_dialogsLock);
    Dialogs()[&m_fr] = this;
}

CFindReplaceDialog::~CFindReplaceDialog()
{
    // Removed before the memory goes, so GetNotifier cannot hand out a destroyed dialog.
    std::lock_guard<std::mutex> lock(g_dialogsLock);
    Dialogs().erase(&m_fr);
}

UINT CFindReplaceDialog::GetFindReplaceMessage()
{
    // The system gives the same number for the same string, so an owner that registers
    // FINDMSGSTRINGW itself gets a matching message.
    static const UINT message = RegisterWindowMessageW(FINDMSGSTRINGW);
    return message;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    std::lock_guard<std::mutex> lock(g_dialogsLock);
    // The pointer is only compared as a key and not read, so an unknown lParam simply gives null.
    const auto found = Dialogs().find(reinterpret_cast<const FINDREPLACEW*>(lParam));
    return found == Dialogs().end() ? nullptr : found->second;
}

BOOL CFindReplaceDialog::Create(BOOL findDialogOnly, LPCWSTR findWhat, LPCWSTR replaceWith, DWORD flags, CWnd* parent)
{
    m_bFindOnly = findDialogOnly;
    // Texts and flags must be in place before CDialog::Create, because OnInitDialog runs during
    // that call and reads them.
    CopyText(m_szFindWhat, kTextLength, findWhat);
    CopyText(m_szReplaceWith, kTextLength, replaceWith);
    // Request bits describe a single event, so any the caller passes are dropped.
    m_fr.Flags = flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    m_fr.hwndOwner = parent ? parent->m_hWnd : nullptr;
    if (!CDialog::Create(findDialogOnly ? AFX_IDD_FIND : AFX_IDD_REPLACE, parent))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CFindReplaceDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, AFX_IDC_FIND_WHAT, m_szFindWhat);
    ::SetDlgItemTextW(m_hWnd, AFX_IDC_REPLACE_WITH, m_szReplaceWith);
    ::CheckDlgButton(m_hWnd, AFX_IDC_MATCH_CASE, (m_fr.Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, AFX_IDC_WHOLE_WORD, (m_fr.Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckRadioButton(m_hWnd, AFX_IDC_UP, AFX_IDC_DOWN, (m_fr.Flags & FR_DOWN) ? AFX_IDC_DOWN : AFX_IDC_UP);
    // Options the owner does not offer are greyed (FR_NO*) or hidden (FR_HIDE*).
    const struct { int id; DWORD no, hide; } options[] = {
        {AFX_IDC_MATCH_CASE, FR_NOMATCHCASE, FR_HIDEMATCHCASE},
        {AFX_IDC_WHOLE_WORD, FR_NOWHOLEWORD, FR_HIDEWHOLEWORD},
        {AFX_IDC_UP, FR_NOUPDOWN, FR_HIDEUPDOWN},
        {AFX_IDC_DOWN, FR_NOUPDOWN, FR_HIDEUPDOWN},
        {AFX_IDC_DIRECTION, FR_NOUPDOWN, FR_HIDEUPDOWN}};
    for (const auto& o : options) {
        HWND control = ::GetDlgItem(m_hWnd, o.id);
        if (!control)
            continue;
        if (m_fr.Flags & o.no)
            ::EnableWindow(control, FALSE);
        if (m_fr.Flags & o.hide)
            ::ShowWindow(control, SW_HIDE);
    }
    // Has to follow the filling of the find field, whose length decides the buttons' state.
    UpdateButtons();
    ::SendDlgItemMessageW(m_hWnd, AFX_IDC_FIND_WHAT, EM_SETSEL, 0, -1);
    return TRUE;
}

void CFindReplaceDialog::UpdateButtons()
{
    // Nothing to find: nothing to ask for.
    const BOOL any = ::GetWindowTextLengthW(::GetDlgItem(m_hWnd, AFX_IDC_FIND_WHAT)) > 0;
    // A button that the dialog does not have is skipped.
    for (int id : {int(IDOK), AFX_IDC_REPLACE, AFX_IDC_REPLACE_ALL})
        if (HWND button = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(button, any);
}

void CFindReplaceDialog::Notify(DWORD request)
{
    // On closing, the buffers keep the texts of the last request.
    if (request != FR_DIALOGTERM) {
        for (auto [id, text] : {std::pair{AFX_IDC_FIND_WHAT, m_szFindWhat}, std::pair{AFX_IDC_REPLACE_WITH, m_szReplaceWith}})
            if (HWND field = ::GetDlgItem(m_hWnd, id))
                ::GetWindowTextW(field, text, kTextLength);
    }
    // Drops the previous request and the options read again below; the rest, such as the FR_NO*
    // and FR_HIDE* bits, is kept.
    DWORD flags = m_fr.Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_MATCHCASE |
                                 FR_WHOLEWORD | FR_DOWN);
    if (::IsDlgButtonChecked(m_hWnd, AFX_IDC_MATCH_CASE) == BST_CHECKED)
        flags |= FR_MATCHCASE;
    if (::IsDlgButtonChecked(m_hWnd, AFX_IDC_WHOLE_WORD) == BST_CHECKED)
        flags |= FR_WHOLEWORD;
    // The replace dialog has no direction: it searches down.
    if (m_bFindOnly ? ::IsDlgButtonChecked(m_hWnd, AFX_IDC_DOWN) == BST_CHECKED : TRUE)
        flags |= FR_DOWN;
    // Find next with match case ticked and down chosen adds FR_MATCHCASE, FR_DOWN and FR_FINDNEXT
    // to the kept bits.
    m_fr.Flags = flags | request;
    // The send returns only after the owner has handled the message, so the owner reads the record
    // while it is unchanged.
    if (m_fr.hwndOwner)
        ::SendMessageW(m_fr.hwndOwner, GetFindReplaceMessage(), 0, reinterpret_cast<LPARAM>(&m_fr));
}

BOOL CFindReplaceDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == AFX_IDC_FIND_WHAT && code == EN_CHANGE) {
        UpdateButtons();
        return TRUE;
    }
    // These buttons are answered here so that IDOK does not reach CDialog::OnOK, which would hide
    // the dialog after the first search.
    if (code == BN_CLICKED) {
        switch (id) {
        case IDOK: Notify(FR_FINDNEXT); return TRUE;
        case AFX_IDC_REPLACE: Notify(FR_REPLACE); return TRUE;
        case AFX_IDC_REPLACE_ALL: Notify(FR_REPLACEALL); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CFindReplaceDialog::OnCancel()
{
    // The owner hears of the closing while the record is still good, then the window goes.
    Notify(FR_DIALOGTERM);
    // Nothing may touch a member after this call: destroying the window leads to PostNcDestroy,
    // which deletes the object.
    DestroyWindow();
}

void CFindReplaceDialog::PostNcDestroy()
{
    delete this;
}
