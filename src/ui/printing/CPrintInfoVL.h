// CPrintInfoVL: one print job: its style and the style's profile section, the range and the folders
// it prints, the items it collected, the read transaction they came from, the page list the print
// window lays out, the page being printed and the one the table printer last laid out, and the
// style's settings and fonts the print windows read. It answers the calendar tables' questions about
// the job (ICalendarPrintJob) for the overflow pages.
#pragma once

#include "draw/CGdiObject.h"
#include "items/CBaseObj.h"
#include "items/CFolderInfo.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/dates/COleDateTime.h"
#include "ui/printing/CPrintPageInfo.h"
#include "ui/printing/LibraryExport.h"
#include "ui/views/ICalendarPrintJob.h"

#include <vector>

class CDbTransaction;

// The print styles.
namespace printstyle {
constexpr int kDaily = 1;
constexpr int kWeeklyCalendar = 2;
constexpr int kWeeklyAgenda = 3;
constexpr int kMonthly = 4;
constexpr int kTable = 5;
constexpr int kDetails = 6;
constexpr int kMemo = 8;
} // namespace printstyle

// Bits of the print request's flags.
namespace printflag {
constexpr DWORD kBlankCalendar = 0x8;
constexpr DWORD kSelection = 0x2;
} // namespace printflag

// The profile section of a print style: "Printing\" and the style's own.
QRVN_UIPRINTING_EXPORT CString GetPrintStyleProfileKey(int style);

class QRVN_UIPRINTING_EXPORT CPrintInfoVL : public ICalendarPrintJob {
public:
    explicit CPrintInfoVL(int style = printstyle::kDaily, DWORD flags = 0);
    ~CPrintInfoVL() override;

    int GetStyle() const { return m_nStyle; }
    // The style's section under "Printing".
    CString GetStyleProfileKey() const override { return GetPrintStyleProfileKey(m_nStyle); }
    // Reads the settings of the style every print window shares ("P2", "PC", "PEX", "POI", "PCC", "C").
    void ReadSettings();
    // The job's fonts for the context (the heading font "FontB": 20 points bold, 14 for the details
    // style), its entry gap and the details' time column.
    void PrepareFonts(HDC dc);
    // Deletes every collected object.
    void ClearObjects() { m_objects.DeleteAll(); }
    BOOL IsBlankCalendar() const { return (m_dwFlags & printflag::kBlankCalendar) != 0; }
    // The entry of the current page (1-based), or null.
    CPrintPageInfo* GetCurrentPageInfo();

    // ICalendarPrintJob: what the calendar tables' overflow pages read.
    int GetCurrentPage() const override { return m_nCurPage; }
    void SetPrintingPage(int page) override { m_nLaidOutPage = page; }
    std::vector<CBaseVisualItem*>* GetPageItems(int page) override;
    int GetColorMode() const override { return m_nColorMode; }
    BOOL IsShaded() const override { return FALSE; }
    int GetHeadingSpacing() const override { return m_nGroupSpacing; }
    HFONT GetHeadingFont() const override { return HFONT(m_fontHeading.m_hObject); }

    DWORD m_dwFlags = 0;
    COleDateTime m_dtFirst;
    COleDateTime m_dtLast;
    CArray<CFolderInfo> m_folders;
    CDbTransaction* m_pTransaction = nullptr;
    COwningPtrArray<CBaseObj> m_objects;
    std::vector<CPrintPageInfo> m_pages;
    int m_nCurPage = 1;
    int m_nLaidOutPage = 0;
    BOOL m_bPaginating = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    BOOL m_bSelection = FALSE;

    int m_nSplit = 0;              // "P2"
    BOOL m_bSmallCalendars = FALSE; // "PC"
    int m_nMoreItemsMarks = 1;     // "PEX"
    BOOL m_bOverflowPages = TRUE;  // "POI"
    int m_nSmallCalendarCount = 3; // "PCC"
    int m_nColorMode = printcolor::kColor; // "C"

    CFont m_fontHeading;
    int m_nGroupSpacing = 40;
    int m_nEntryGap = 0;
    int m_nTimeColumnWidth = 0;

private:
    int m_nStyle;
    std::vector<CBaseVisualItem*> m_pageItems;
};
