/*
 * Prepares one print job and releases what it holds. PreparePrintData makes the print window for
 * the requested style, applies the stored settings, lets the window adjust the date range, then
 * fills m_items with clones of the selected items or with what the window loads in a snapshot
 * transaction. PrepareDC follows once a device context exists: it turns the margins into device
 * dots and measures the fonts. LoadSettings must have run before each PrepareDC, because the
 * margins are converted in place and a second pass would scale dots as if they were lengths.
 */
#include "ui/views/CPrintInfoVL.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodeBasics.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWaitCursor.h"
#include "db/CDbTransaction.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "platform/printing/PaperSizes.h"
#include "ui/common/FontSettings.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/PrintDrawing.h"
#include "ui/views/PrintRequest.h"
#include "ui/views/PrintWindowFactory.h"

#include <algorithm>
#include <new>

namespace {
int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

int ReadInt(const CString& section, LPCWSTR key, int defaultValue)
{
    return int(GetProfileInt(section, key, defaultValue));
}

// A font of the style's section: its face and weight as stored (or the defaults), its size in points
// turned into the context's logical units.
HFONT MakeFont(HDC dc, const CString& section, LPCWSTR key, int defaultPoints, int defaultWeight, int minimumPoints,
               double sizeFactor = 1.0, int addPoints = 0, int forceWeight = 0)
{
    LOGFONTW font{};
    LoadLogFontSetting(font, section, key, defaultPoints, defaultWeight);
    // A factor of 0.0 drops the stored size, so the result is addPoints alone: the calendar font
    // is 5 points whatever the user chose. With 0.75 a 20 point heading gives 15, and one of 14
    // gives 10, as the cast cuts the fraction.
    const int points = int(std::abs(font.lfHeight) * sizeFactor) + addPoints;
    font.lfHeight = PrintFontHeight(dc, points, minimumPoints);
    // Width 0 lets GDI choose the width that suits the new height; a stored width would distort
    // the face.
    font.lfWidth = 0;
    if (forceWeight)
        font.lfWeight = forceWeight;
    return CreateFontIndirectW(&font);
}
} // namespace

CPrintInfoVL::CPrintInfoVL()
{
    m_dtRangeStart.SetStatus(COleDateTime::null);
    m_dtRangeEnd.SetStatus(COleDateTime::null);
}

CPrintInfoVL::~CPrintInfoVL()
{
    // The window goes first, while the items, pages and fonts of the job still exist.
    m_pPrintWnd.reset();
    DeleteItems();
    m_pages.clear();
    DeleteFonts();
}

void CPrintInfoVL::DeleteFonts()
{
    // Each handle is nulled after deletion, so this can run before every PrepareDC and again in
    // the destructor without deleting a font twice.
    for (HFONT* font : {&m_hHeaderFont, &m_hFooterFont, &m_hCalendarFont, &m_hHeadingFont, &m_hSubHeadingFont,
                        &m_hBoldFont}) {
        if (*font)
            DeleteObject(*font);
        *font = nullptr;
    }
}

void CPrintInfoVL::DeleteItems()
{
    m_items.clear();
}

CPrintPageInfo* CPrintInfoVL::GetCurrentPageInfo()
{
    // For page 0 the subtraction wraps to a huge index; the test for at least 1 rejects it. Page 1
    // is index 0. The pointer holds only until m_pages changes.
    const size_t index = size_t(m_nCurPage) - 1;
    return m_nCurPage >= 1 && index < m_pages.size() ? &m_pages[index] : nullptr;
}

// Touches neither the items, pages, fonts, folders and selection nor the session pointer, user
// name, colour mode and calendar count.
void CPrintInfoVL::Reset()
{
    m_nTwoPagesPerMonth = 0;
    m_nLayoutPass = 0;
    m_nPrintCalendars = 0;
    m_nPrintIcons = 0;
    m_nOverflowArrows = 1;
    m_nDHL = 1;
    m_nCFD = 1;
    m_margins = CRect(100, 100, 100, 100);
    m_dtRangeStart = COleDateTime(0.0);
    m_dtRangeStart.SetStatus(COleDateTime::null);
    m_dtRangeEnd = m_dtRangeStart;
    m_nPrintOverflowItems = 1;
    m_nOIR = 1;
    m_nLastLaidOutPage = 0;
    m_nLineOffset = 0;
    m_nTimeColumnWidth = 0;
    m_nStyle = 0;
    m_nFlags = 0;
    m_pTransaction = nullptr;
    m_hOwner = nullptr;
    m_pSourceTable = nullptr;
    // release() only forgets the pointer; reset() would delete the window a second time.
    m_pPrintWnd.release(); // the caller has deleted the window
    m_nHeaderHeight = m_nWindowValue = m_nFooterHeight = 0;
}

int CPrintInfoVL::CreatePrintWindow(int style, CBaseTable* sourceTable)
{
    m_nStyle = style;
    m_pSourceTable = sourceTable;
    m_pPrintWnd.reset(MakePrintWindow(style, sourceTable));
    if (!m_pPrintWnd)
        return 0;
    if (!sourceTable) {
        m_pPrintWnd->SetContext(m_pItems, m_strUserName, m_nAccessLevel);
        return 1;
    }
    // The session, user and access level come from the view that owns the source table; without
    // such a view, or without a source table, the job's own values serve.
    CBaseViewWnd* owner = dynamic_cast<CBaseViewWnd*>(sourceTable->GetViewWnd());
    if (owner) {
        m_pPrintWnd->SetContext(owner->GetItemManager() ? owner->GetItemManager() : m_pItems, owner->GetUserName(),
                                owner->GetAccessLevel());
        // Folders already set on the job win over the view's selection.
        if (m_folders.GetSize() == 0)
            owner->GetFolderSelection(m_folders);
        const int type = sourceTable->m_nTableType;
        // For table types 14 to 17 the print window keeps its own searches; for the others it gets
        // copies of the view's, so it loads under the same conditions.
        if (type < 14 || type > 17) {
            *m_pPrintWnd->GetPresetSearch() = *owner->GetPresetSearch();
            *m_pPrintWnd->GetRunningSearch() = *owner->GetRunningSearch();
            m_pPrintWnd->SetSearchResults(owner->IsSearchResults());
        }
    } else {
        m_pPrintWnd->SetContext(m_pItems, m_strUserName, m_nAccessLevel);
    }
    return 1;
}

void CPrintInfoVL::LoadSettings()
{
    CPrintingSettings settings;
    // Without a connected database the header and footer texts stay at their defaults; the
    // registry options below are still read.
    if (m_pItems && m_pItems->GetDbManager().m_connected)
        settings.Load(m_pItems->GetDbManager());
    const CPrintStyleInfo* entry = settings.GetStyleInfo(m_nStyle);
    m_styleInfo = entry ? *entry : CPrintStyleInfo();

    const CString section = GetStyleProfileKey();
    const CString common(u"Printing");
    const bool metric = platform::printing::IsMetricLocale();
    std::vector<BYTE> margins;
    // The value is four 32-bit integers, low byte first: left, top, right, bottom. A value of
    // another size counts as absent.
    if (GetProfileBinary(section, u"Margins", margins) && margins.size() == 16) {
        auto at = [&margins](int i) {
            return int(int32_t(margins[size_t(i) * 4] | margins[size_t(i) * 4 + 1] << 8 |
                               margins[size_t(i) * 4 + 2] << 16 | uint32_t(margins[size_t(i) * 4 + 3]) << 24));
        };
        m_margins = CRect(at(0), at(1), at(2), at(3));
        // Stored margins are thousandths of an inch. In a metric locale they become hundredths of
        // a millimetre: 1000 gives 2540, which PrepareDC divides by 2540 to get one inch.
        if (metric)
            m_margins = CRect(m_margins.left * 254 / 100, m_margins.top * 254 / 100, m_margins.right * 254 / 100,
                              m_margins.bottom * 254 / 100);
    } else {
        const int value = metric ? 2500 : 1000;
        m_margins = CRect(value, value, value, value);
    }
    const bool calendar = m_nStyle >= 1 && m_nStyle <= 4;
    m_nTwoPagesPerMonth = Clamp(ReadInt(section, u"P2", 0), 0, 1);
    m_nPrintCalendars = calendar ? ReadInt(section, u"PC", 1) : 0;
    m_nPrintIcons = (m_nStyle == 5 || m_nStyle == 7) ? 1 : ReadInt(section, u"PI", 0);
    m_nOverflowArrows = ReadInt(section, u"PEX", calendar ? 1 : 0);
    m_nDHL = ReadInt(section, u"DHL", 1);
    m_nCFD = ReadInt(common, u"CFD", 1);
    m_nPrintOverflowItems = ReadInt(section, u"POI", 1);
    m_nOIR = ReadInt(common, u"OIR", 1);
    m_nCalCount = ReadInt(common, u"PCC", 3);
    m_nColorMode = Clamp(ReadInt(section, u"C", 0), 0, 2);
}

void CPrintInfoVL::ApplySettings()
{
    LoadSettings();
    if (!m_pPrintWnd)
        return;
    // Runs before the tables are initialised, with the settings just loaded into the job.
    m_pPrintWnd->ApplyPrintSettings(*this);
    CTablePrintJob tableJob;
    tableJob.style = m_nStyle;
    tableJob.section = GetStyleProfileKey();
    for (int i = 0; i < m_pPrintWnd->GetTableCount(); ++i)
        if (CBaseTable* table = m_pPrintWnd->GetTable(i))
            table->InitForPrinting(tableJob);
}

int CPrintInfoVL::LoadItemsInSnapshot()
{
    CDbManager* db = m_pItems ? &m_pItems->GetDbManager() : nullptr;
    if (!db || !db->m_connected) {
        // Nothing to read from: the window prints what it has.
        DeleteItems();
        return 1;
    }
    for (;;) {
        CWaitCursor wait;
        // Each attempt starts empty, otherwise a retry would add to the items a broken attempt had
        // already collected.
        DeleteItems();
        const HRESULT hr = RunDbTransaction(
            db->GetConnection(), TransactionMode::ReadSnapshot,
            [&](CDbTransaction& tr) {
                m_pTransaction = &tr;
                m_pPrintWnd->LoadPrintItems(*this);
                m_pTransaction = nullptr;
            },
            __FILE__, __LINE__);
        // Cleared again here for a load that left the callback early; the pointer must not outlive
        // the transaction.
        m_pTransaction = nullptr;
        if (SUCCEEDED(hr))
            return 1;
        // Retries as long as the connection was lost and gets restored; any other failure ends the
        // job with 0.
        if (IsLostConnectionCode(hr) && m_pItems->RestoreConnection(m_hOwner) != 0)
            continue;
        return 0;
    }
}

int CPrintInfoVL::PreparePrintData(CBaseTable* sourceTable)
{
    ReleaseRefreshLock hold(m_pItems);
    const PrintRequest& request = GetPrintRequest();
    m_nFlags = request.Flags;
    if (!CreatePrintWindow(request.Style, sourceTable))
        return 0;
    if (!m_pPrintWnd->PreparePrintJob(*this)) {
        QLOG_LINE(u"Print: the print window refused the job", 3);
        return 0;
    }
    ApplySettings();
    COleDateTime start = request.First, end = request.Last;
    // The window may change the range, so it is stored only afterwards, and before the load, which
    // can then read the final dates from the job.
    m_pPrintWnd->AdjustPrintRange(start, end);
    m_dtRangeStart = start;
    m_dtRangeEnd = end;
    if (m_selectedItems.GetSize() == 0)
        return LoadItemsInSnapshot();
    DeleteItems();
    // Cloning gives the job copies of its own, which it can delete without touching the caller's
    // items. Null entries are skipped.
    for (int i = 0; i < m_selectedItems.GetSize(); ++i)
        if (const CBaseObj* item = m_selectedItems[i].item)
            m_items.emplace_back(item->Clone());
    return 1;
}

void CPrintInfoVL::PrepareDC(HDC dc)
{
    const bool metric = platform::printing::IsMetricLocale();
    const int unit = metric ? 2540 : 1000;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    CRect px(MulDiv(m_margins.left, dpiX, unit), MulDiv(m_margins.top, dpiY, unit), MulDiv(m_margins.right, dpiX, unit),
             MulDiv(m_margins.bottom, dpiY, unit));
    const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int physW = GetDeviceCaps(dc, PHYSICALWIDTH), physH = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int resW = GetDeviceCaps(dc, HORZRES), resH = GetDeviceCaps(dc, VERTRES);
    // Device coordinates start at the printable area, so the border the printer can't reach is
    // taken off. At 600 dpi a one inch left margin is 600 dots; with an offset of 100 it becomes
    // 500. On the right the border is what remains of the physical width: 5100 - 4900 - 100 = 100.
    px.left -= offX;
    px.top -= offY;
    px.right -= physW - resW - offX;
    px.bottom -= physH - resH - offY;
    m_margins = px;

    DeleteFonts();
    const CString section = GetStyleProfileKey();
    const int headingPoints = m_nStyle == 6 ? 14 : 20;
    m_hHeadingFont = MakeFont(dc, section, u"FontB", headingPoints, FW_BOLD, 6);
    m_hSubHeadingFont = MakeFont(dc, section, u"FontB", headingPoints, FW_BOLD, 6, 0.75);
    m_hCalendarFont = MakeFont(dc, section, u"FontB", headingPoints, FW_BOLD, 3, 0.0, 5);
    m_hBoldFont = MakeFont(dc, section, u"Font", 8, FW_NORMAL, 6, 1.0, 2, FW_BOLD);
    m_hHeaderFont = MakeFont(dc, section, u"FontH", 8, FW_NORMAL, 6);
    m_hFooterFont = MakeFont(dc, section, u"FontF", 8, FW_NORMAL, 6);

    HGDIOBJ old = SelectObject(dc, m_hCalendarFont);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    m_nCalCellWidth = 3 * tm.tmAveCharWidth + 2;
    m_nCalRowHeight = tm.tmHeight;
    // Seven cells of three average characters plus 2 dots: with a character width of 10 a cell is
    // 32 and the calendar 224. The height is eight text rows plus 2.
    m_nCalWidth = 21 * tm.tmAveCharWidth + 14;
    m_nCalHeight = 8 * tm.tmHeight + 2;
    // Puts the former font back, as GDI does not delete a font properly while it is selected in a
    // context.
    SelectObject(dc, old);

    m_nLineOffset = 0;
    CBaseTable* table = m_pPrintWnd && m_pPrintWnd->GetTableCount() > 0 ? m_pPrintWnd->GetTable(0) : nullptr;
    if (!table)
        return;
    CTablePrintJob tableJob;
    tableJob.style = m_nStyle;
    tableJob.section = section;
    table->PreparePrinting(dc, tableJob);
    HFONT itemFont = table->GetItemFont(nullptr, TRUE);
    old = SelectObject(dc, itemFont ? HGDIOBJ(itemFont) : GetStockObject(DEFAULT_GUI_FONT));
    CString times;
    // Two late times with two-digit hours serve as the sample, before and after noon, so AM and PM
    // marks count where the format has them.
    times.Format(u"%s - %s", FormatTime(COleDateTime(2000, 1, 1, 11, 55, 0)).GetString(),
                 FormatTime(COleDateTime(2000, 1, 1, 23, 55, 0)).GetString());
    SIZE size{};
    GetTextExtentPoint32W(dc, times, times.GetLength(), &size);
    GetTextMetricsW(dc, &tm);
    m_nTimeColumnWidth = size.cx + tm.tmMaxCharWidth / 2;
    // A third of the line height, negative: a height of 27 with leading 3 gives -10.
    m_nLineOffset = -(tm.tmHeight + tm.tmExternalLeading) / 3;
    SelectObject(dc, old);
}

// The job takes ownership of the item and deletes it with m_items, so the caller must neither
// delete it nor add it twice. Null is ignored.
void CBaseViewWnd::AddPrintObject(CPrintInfoVL& job, CBaseObj* item)
{
    if (item)
        job.m_items.emplace_back(item);
}
