// The application's page set-up: one dialog for the program's current print style, which the print
// previews and the style sheets open for theirs.
#include "app/CApp.h"

#include "core/windowing/CWindowManager.h"
#include "ui/printing/CPageSetupDlg.h"
#include "ui/views/PrintRequest.h"

BOOL CApp::DoPageSetup(HWND owner)
{
    // Style 0 before anything was printed: the settings of "Printing" itself.
    return DoPageSetup(GetPrintRequest().Style, owner);
}

BOOL CApp::DoPageSetup(int style, HWND owner)
{
    EnterModalState modal(owner);
    CPageSetupDlg dialog(style, owner ? CWnd::FromHandle(owner) : nullptr);
    return dialog.DoModal() == IDOK;
}
