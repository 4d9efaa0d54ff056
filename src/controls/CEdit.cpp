/*
 * Creates the edit window and carries selections to and from it by message.
 */
#include "controls/CEdit.h"

#include "controls/EditControl.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterEditClass();
    return CWnd::Create(WC_EDITW, u"", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
    // EM_SETSEL does not scroll by itself, so the caret could stay out of view.
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    // Read through pointers because the return value has only 16 bits for each end, too few past
    // 65535.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = int(s);
    end = int(e);
}
