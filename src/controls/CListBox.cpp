/*
 * Registers the list box class before making the window, and reads a row through a helper given
 * the length and text messages.
 */
#include "controls/CListBox.h"

#include "controls/ControlData.h"
#include "controls/ListBoxControl.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterListBoxClass();
    return CWnd::Create(WC_LISTBOXW, u"", style, rect, parent, id);
}

void CListBox::GetText(int index, CString& text) const
{
    text = CString(ControlItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, index).c_str());
}
