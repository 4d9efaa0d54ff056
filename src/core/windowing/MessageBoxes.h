// MessageBoxes: every message the program shows to the user goes through these functions.
// Boxes carry the product name as caption and are shown inside one level of the window manager's
// modal state (so the program's other top-level windows are disabled meanwhile). Error and warning
// boxes can offer to prepare the log files for support ("Do you want to prepare log files?" with
// Yes and No). All return the answer of the box: IDOK, IDYES or IDNO (the ...WithLogs forms return
// the prepare-logs command's result in place of IDYES).
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// Error box; askLogs adds the prepare-logs question with Yes and No. Topmost when the owner is
// null or the framework's main window.
QRVN_CORE_EXPORT int ErrorMessageBox(const CString& text, HWND owner = nullptr, BOOL askLogs = FALSE);
QRVN_CORE_EXPORT int InfoMessageBox(const CString& text, HWND owner = nullptr);
QRVN_CORE_EXPORT int InfoMessageBoxRes(UINT stringId, HWND owner = nullptr);
// Warning box; a non-zero help context adds a Help button and is the application's help prompt
// context while the box is up (0 again afterwards).
QRVN_CORE_EXPORT int WarningMessageBox(const CString& text, HWND owner = nullptr, DWORD helpContext = 0, BOOL askLogs = FALSE);
QRVN_CORE_EXPORT int WarningMessageBoxRes(UINT stringId, HWND owner = nullptr, DWORD helpContext = 0);

// As ErrorMessageBox / WarningMessageBox, for callers that may have no visible window: an owner
// that is not visible is replaced by the last active pop-up of the program's main window (or the
// hidden frame, or the framework's main window). Yes to the prepare-logs question runs the
// application's prepare-logs command (for the given owner, or the active owner window when none
// was given) and returns its result.
QRVN_CORE_EXPORT int ErrorMessageBoxWithLogs(const CString& text, HWND owner = nullptr, BOOL askLogs = FALSE);
QRVN_CORE_EXPORT int WarningMessageBoxWithLogs(const CString& text, HWND owner = nullptr, BOOL askLogs = FALSE);

// Shows the user text of a result code as an error (or warning) box. Codes without a text
// (0, 1 and the silent codes) show nothing and give 0. A code the program does not know always
// offers to prepare the log files; askLogs offers it for known codes too.
QRVN_CORE_EXPORT int ShowErrorCodeMessage(HRESULT code, HWND owner = nullptr, BOOL askLogs = FALSE);
QRVN_CORE_EXPORT int ShowWarningCodeMessage(HRESULT code, HWND owner = nullptr, BOOL askLogs = FALSE);

// A box of any MB_ type. A missing or empty caption becomes the product name. Types with a
// Cancel/Abort button (type & 3 non-zero) use the program's own message dialog, the others the
// system's box.
QRVN_CORE_EXPORT int ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Makes a dialog read right to left when the right-to-left option is on: the dialog and its direct
// edit controls get right alignment, right-to-left reading and the scroll bar on the left (windows
// that are already right-aligned are left as they are).
QRVN_CORE_EXPORT void ApplyRtlLayout(HWND window);
