/*
 * Creates the combo box window and holds the calls that need more than a single message.
 */
#include "controls/CComboBox.h"

#include "controls/ComboBoxControl.h"
#include "controls/ControlData.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterComboBoxClass();
    return CWnd::Create(WC_COMBOBOXW, u"", style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const
{
    // The helper is given both the length and the text message, so callers supply no buffer.
    text = CString(ControlItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, index).c_str());
}

// Without the :: the name would find this one-argument member and the call would not compile.
BOOL CComboBox::GetComboBoxInfo(COMBOBOXINFO* info) const { return ::GetComboBoxInfo(m_hWnd, info); }
