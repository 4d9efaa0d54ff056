// CPrintingDialog: the modeless progress dialog of a print job (30722): the document name, the
// printer, the port line ("on ..." or "to <file>") and the page being printed, over a Cancel button.
// Cancel raises the process's user-abort flag, which the job's abort procedure reads between pages;
// constructing a dialog lowers it.
#pragma once

#include "framework/CDialog.h"
#include "ui/printing/LibraryExport.h"

class QRVN_UIPRINTING_EXPORT CPrintingDialog : public CDialog {
public:
    static constexpr UINT kTemplateId = 30722;
    static constexpr UINT kDocumentLine = 201;
    static constexpr UINT kPrinterLine = 202;
    static constexpr UINT kPortLine = 203;
    static constexpr UINT kPageLine = 204;

    explicit CPrintingDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void SetLine(UINT id, const CString& text);

    static BOOL IsUserAbort();
    static void SetUserAbort(BOOL abort);
    // The abort procedure of the job's printer context: dispatches the thread's pending messages and
    // answers FALSE once Cancel was pressed.
    static BOOL AbortProc(HDC dc, int error);
};
