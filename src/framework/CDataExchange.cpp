/*
 * Moves values between a dialog's controls and variables and checks the values read. Each DDX
 * function prepares its control first, which records it in the CDataExchange; Fail and
 * DDV_MaxChars then act on that record. A DDV call therefore belongs right after the DDX call for
 * the same field. A failed check shows a message and leaves by exception, so the transfers after
 * it do not run.
 */
#include "framework/CDataExchange.h"

#include "core/text/CStringTable.h"
#include "framework/ControlMessages.h"
#include "framework/CWnd.h"

#include <cstdlib>

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_idLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    // While filling controls there is no entry to correct, so only the throw is left.
    if (m_bSaveAndValidate && m_idLastControl) {
        ::SendMessageW(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_idLastControl), TRUE);
        if (m_bEditLastControl)
            ::SendMessageW(m_idLastControl, EM_SETSEL, 0, -1);
    }
    throw CUserException();
}

namespace {
void TellUser(CDataExchange* dx, const CString& text)
{
    MessageBoxW(dx->m_pDlgWnd->m_hWnd, text.GetString(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    CWnd wrapper(control);
    if (dx->m_bSaveAndValidate)
        value = wrapper.GetWindowText();
    else
        ::SetWindowTextW(control, value.GetString());
    // The control belongs to the dialog, so the wrapper lets go of the handle before its
    // destructor runs.
    wrapper.m_hWnd = nullptr;
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    CWnd wrapper(control);
    if (dx->m_bSaveAndValidate) {
        CString text = wrapper.GetWindowText();
        text.Trim();
        CStringA narrow(text);
        char* end = nullptr;
        long parsed = narrow.IsEmpty() ? 0 : std::strtol(narrow.GetString(), &end, 10);
        // Let go before Fail can throw, since unwinding destroys the wrapper too.
        wrapper.m_hWnd = nullptr;
        // The empty test must come first: strtol did not run then, and end is still null. For
        // "12a" end stops at the "a", so the text is refused.
        if (narrow.IsEmpty() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) {
            TellUser(dx, LoadResourceString(AFX_IDP_PARSE_INT));
            dx->Fail();
        }
        // Reached only by a number that passed, so a failed entry leaves the old value.
        value = int(parsed);
    } else {
        CString text;
        text.Format(u"%d", value);
        ::SetWindowTextW(control, text.GetString());
        wrapper.m_hWnd = nullptr;
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(control, BM_SETCHECK, WPARAM(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    // With the second of three buttons checked, saving gives 1. When filling, a value of -1
    // matches no index and clears the whole group.
    int index = 0;
    // The group runs from the first button to the next control with WS_GROUP.
    for (HWND c = control; c; c = ::GetWindow(c, GW_HWNDNEXT), ++index) {
        // The first button may carry WS_GROUP itself, as it starts the group, so it is exempt from
        // the test.
        if (c != control && (::GetWindowLongPtrW(c, GWL_STYLE) & WS_GROUP))
            break;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageW(c, BM_GETCHECK, 0, 0) == LRESULT(BST_CHECKED))
                value = index;
        } else {
            ::SendMessageW(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (dx->m_bSaveAndValidate && value.GetLength() > maxChars) {
        CString text;
        text.Format(LoadResourceString(AFX_IDP_PARSE_STRING_SIZE).GetString(), maxChars);
        TellUser(dx, text);
        // When filling, the field gets the limit up front, so typing stops at maxChars.
        dx->Fail();
    } else if (!dx->m_bSaveAndValidate && dx->m_idLastControl && dx->m_bEditLastControl) {
        ::SendMessageW(dx->m_idLastControl, EM_LIMITTEXT, WPARAM(maxChars), 0);
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    // Both limits are allowed: for 1 to 10, 10 passes and 11 fails.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    CString text;
    text.Format(LoadResourceString(AFX_IDP_PARSE_INT_RANGE).GetString(), minValue, maxValue);
    TellUser(dx, text);
    dx->Fail();
}
