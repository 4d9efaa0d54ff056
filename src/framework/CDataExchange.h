// CDataExchange: one transfer of a dialog's values between its controls and its members (DDX), with
// the checks of the values read (DDV). A failing conversion or check has told the user and put the
// focus on the field; Fail then throws CUserException, which UpdateData catches and turns into FALSE,
// so the dialog stays open.
#pragma once

#include "framework/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"

class CWnd;

class QRVN_FRAMEWORK_EXPORT CUserException {};

class QRVN_FRAMEWORK_EXPORT CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate; // TRUE: controls to members (and checks); FALSE: members to controls
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control of the id, remembered as the one to focus when a check fails.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last prepared control (selecting an edit field's text) and throws CUserException.
    [[noreturn]] void Fail();
};

// Text of an edit field.
QRVN_FRAMEWORK_EXPORT void DDX_Text(CDataExchange* dx, int id, CString& value);
// A whole number in an edit field; text that is no number tells the user and fails.
QRVN_FRAMEWORK_EXPORT void DDX_Text(CDataExchange* dx, int id, int& value);
// A check box's state (0, 1, 2).
QRVN_FRAMEWORK_EXPORT void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked radio button in the group that starts with the id (-1 for none).
QRVN_FRAMEWORK_EXPORT void DDX_Radio(CDataExchange* dx, int id, int& value);

// Checks of values read from the controls (only when saving).
QRVN_FRAMEWORK_EXPORT void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
QRVN_FRAMEWORK_EXPORT void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);

// The texts of the checks' messages (resource strings of the framework).
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF111;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF113;
