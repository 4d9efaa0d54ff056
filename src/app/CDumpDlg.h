// CDumpDlg: the crash dialog. It comes up with only its headline and "Generating bug report... Please
// wait." in red; the report is ready by then, so as soon as the window is on screen it shows the rest:
// what the report is, a box for the user's description, and the buttons to prepare the mail or close.
// RunCrashDialog puts it behind the crash report (SetCrashReportDialog).
#pragma once

#include "app/LibraryExport.h"
#include "draw/CGdiObject.h"
#include "framework/CDialog.h"

#include <functional>

class QRVN_APP_EXPORT CDumpDlg : public CDialog {
public:
    CDumpDlg(const CString& productName, const CString& archivePath, CWnd* owner = nullptr);

    CString m_archivePath;
    CString m_description;  // filled when the user asks to send
    // Called whenever the dialog's queue runs empty while it is up (tests answer there).
    std::function<void(HWND dialog)> onIdle;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy();
    LRESULT OnShowReport(WPARAM, LPARAM);
    LRESULT OnWindowPosChangedMessage(WPARAM, LPARAM);
    LRESULT OnCtlColorStatic(WPARAM dc, LPARAM control);
    LRESULT OnSysColorChangeMessage(WPARAM, LPARAM);
    LRESULT OnKickIdle(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:

    CFont m_boldFont;
    HBRUSH m_windowBrush = nullptr;
    CString m_productName;
    bool m_reportShown = false;
};

// The crash dialog as the crash report asks for it: true when the user asks to send, with the
// description. onIdle is the tests' way to answer the dialog without a display.
QRVN_APP_EXPORT bool RunCrashDialog(const CString& productName, const CString& archivePath, CString& description,
                    const std::function<void(HWND dialog)>& onIdle = {});
