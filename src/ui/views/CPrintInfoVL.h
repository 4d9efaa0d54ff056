// CPrintInfoVL: one print or preview run: the style and range, the style's settings and header and
// footer texts, the fonts and margins measured on the printer, the items to print, the print window
// of the style and the pages it laid out. The print command and the preview make one; the print
// window (made by style through the print window factory, PrintWindowFactory.h) and the drawing of
// headers, footers and headings read their options from it. Lengths on the page are in 0.1 mm with y
// growing upwards.
#pragma once

#include "framework/CPrintInfo.h"
#include "items/CFolderInfo.h"
#include "platform/base/Containers.h"
#include "platform/dates/COleDateTime.h"
#include "ui/extensions/VItemInfoPrint.h"
#include "ui/views/CPrintPageInfo.h"
#include "ui/views/CPrintingSettings.h"
#include "ui/views/LibraryExport.h"

#include <memory>
#include <vector>

class CBaseObj;
class CBaseTable;
class CBaseViewWnd;
class CDbTransaction;
class CItemObjMan;

class QRVN_UIVIEWS_EXPORT CPrintInfoVL : public CPrintInfo {
public:
    CPrintInfoVL();
    ~CPrintInfoVL() override;
    CPrintInfoVL(const CPrintInfoVL&) = delete;
    CPrintInfoVL& operator=(const CPrintInfoVL&) = delete;

    // Takes the program's print request (style, flags, range), makes the style's print window, lets it
    // take the job and the settings, and collects the items: copies of the selected items, else the
    // print window's load in a read-only snapshot transaction (run again after a lost connection the
    // user restores). 1 prepared, 0 not (no window for the style, the window refused, a database fault).
    int PreparePrintData(CBaseTable* sourceTable);
    // 1 with the style's print window made and bound to the session, 0 for a style outside 1..9 or one
    // the factory has no window for.
    int CreatePrintWindow(int style, CBaseTable* sourceTable);
    // LoadSettings, then the print window's and its tables' share of the settings.
    void ApplySettings();
    // The style's header and footer texts (from the database) and its registry options.
    void LoadSettings();
    // Margins in the printer's dots less the unprintable border, the six fonts, the small-calendar
    // metrics, the first table's printer fonts and row metrics, the time column and the line offset.
    void PrepareDC(HDC dc);
    CString GetStyleProfileKey() const { return GetPrintStyleProfileKey(m_nStyle); }
    void DeleteItems();
    // The scalar fields back to their construction values (the caller deletes the print window first).
    void Reset();

    // The session the job reads from (the application's item manager, or none: the job prints only
    // the items it is given); the folders the main window shows.
    CItemObjMan* m_pItems = nullptr;
    CString m_strUserName;
    int m_nAccessLevel = 0;

    CRect m_margins{100, 100, 100, 100};
    int m_nTwoPagesPerMonth = 0; // "P2"
    int m_nColorMode = 0;        // "C": 0 colour, 1 grey, 2 black and white
    int m_nLayoutPass = 0;       // 1 while the pages are counted
    int m_nPrintCalendars = 0;   // "PC"
    int m_nPrintIcons = 0;       // "PI"
    int m_nOverflowArrows = 1;   // "PEX"
    int m_nDHL = 1;
    int m_nCFD = 1;
    HFONT m_hHeaderFont = nullptr;
    HFONT m_hFooterFont = nullptr;
    HFONT m_hCalendarFont = nullptr;
    HFONT m_hHeadingFont = nullptr;
    HFONT m_hSubHeadingFont = nullptr;
    HFONT m_hBoldFont = nullptr;
    int m_nCalCellWidth = 0;
    int m_nCalRowHeight = 0;
    int m_nCalWidth = 0;
    int m_nCalHeight = 0;
    int m_nCalCount = 3;          // "PCC"
    int m_nPrintOverflowItems = 1; // "POI"
    int m_nOIR = 1;
    int m_nLastLaidOutPage = 0;
    int m_nLineOffset = 0;
    int m_nTimeColumnWidth = 0;
    CPrintStyleInfo m_styleInfo;
    int m_nStyle = 0;
    int m_nFlags = 0;
    int m_nSourceKind = 0; // the kind of the printed view (0: an editor's items)
    COleDateTime m_dtRangeStart;
    COleDateTime m_dtRangeEnd;
    int m_nHeaderHeight = 0;
    int m_nWindowValue = 0;
    int m_nFooterHeight = 0;
    CArray<CFolderInfo> m_folders;
    std::vector<CPrintPageInfo> m_pages;
    CArray<tagVItemInfoPrint> m_selectedItems;
    std::vector<std::unique_ptr<CBaseObj>> m_items;
    CDbTransaction* m_pTransaction = nullptr;
    HWND m_hOwner = nullptr;
    CBaseTable* m_pSourceTable = nullptr;
    std::unique_ptr<CBaseViewWnd> m_pPrintWnd;

    // The page record of the current page (m_nCurPage, 1-based); null when it has none.
    CPrintPageInfo* GetCurrentPageInfo();

private:
    int LoadItemsInSnapshot();
    void DeleteFonts();
};
