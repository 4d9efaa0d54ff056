// CPrintDialogVL: the program's print dialog (1538): the printer (the CUPS queues, default first, with
// their state lines), print to file, copies and collation; the print style offered by the kind of the
// view printed (Memo only for an editor's items), its set-up sheet, the range of days or the choice
// between all and the selected items, a blank calendar, and Preview. OK (and Preview) leave the choice
// in the program's print request; the printer, copies, collation and print to file stay in the dialog
// for the job.
#pragma once

#include "framework/CDialog.h"
#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/printing/LibraryExport.h"

#include <functional>
#include <vector>

class CBaseTable;

class QRVN_UIPRINTING_EXPORT CPrintDialogVL : public CDialog {
public:
    static constexpr UINT kTemplateId = 1538;
    static constexpr UINT kPrinterList = 1139;
    static constexpr UINT kProperties = 1025;
    static constexpr UINT kStatusText = 1099;
    static constexpr UINT kTypeText = 1098;
    static constexpr UINT kWhereText = 1101;
    static constexpr UINT kCommentText = 1100;
    static constexpr UINT kPrintToFile = 1040;
    static constexpr UINT kStyleList = 1006;
    static constexpr UINT kSetup = 1195;
    static constexpr UINT kRangeGroup = 1072;
    static constexpr UINT kListAll = 1056;
    static constexpr UINT kListSelected = 1057;
    static constexpr UINT kStartLabel = 1289;
    static constexpr UINT kStartDate = 1045;
    static constexpr UINT kEndLabel = 1290;
    static constexpr UINT kEndDate = 1048;
    static constexpr UINT kRangeAll = 1528;
    static constexpr UINT kRangeSelected = 1529;
    static constexpr UINT kBlankCalendar = 1861;
    static constexpr UINT kCopies = 1154;
    static constexpr UINT kCollate = 1041;
    static constexpr UINT kPreview = 1032;

    // The framework's flags: no page numbers, copies through the device mode, no selection.
    static constexpr DWORD kNoPageNums = 0x8;
    static constexpr DWORD kUseDevModeCopies = 0x40000;
    static constexpr DWORD kNoSelection = 0x4;

    CPrintDialogVL(DWORD flags, int viewKind, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The styles the list offers for the view kind, in list order.
    static std::vector<int> StylesOfViewKind(int viewKind);
    // The list position of the last style for the view kind.
    static int InitialPosition(int viewKind, int lastStyle);
    // The style of the list position (0 for an invalid one).
    int GetSelectedStyle() const;
    void OnStyleChanged();

    // The table whose selection "Only selected items" and Memo need (the main window's active view's);
    // null: no view is printed.
    CBaseTable* m_pActiveTable = nullptr;
    // Runs the style's set-up sheet (installed by the program; none: Set-up does nothing).
    std::function<void(int style, int viewKind, HWND parent)> m_runSetup;

    int m_nViewKind = 0;
    DWORD m_dwFlags = 0;
    BOOL m_bPreviewRequested = FALSE;
    COleDateTime m_dtStart, m_dtEnd;
    // The printer side, read back by the job.
    CString m_strPrinter;
    int m_nCopies = 1;
    BOOL m_bCollate = FALSE;
    BOOL m_bPrintToFile = FALSE;

private:
    void FillPrinters();
    void ShowPrinterState();
    void ShowControl(UINT id, bool show);
    bool IsDateStyle(int position) const;
    CCustomDateTimeCtrl m_startDate;
    CCustomDateTimeCtrl m_endDate;
    std::vector<int> m_styles;
};
