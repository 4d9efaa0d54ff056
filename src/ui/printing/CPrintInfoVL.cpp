// The print job's settings, fonts and page list.
#include "ui/printing/CPrintInfoVL.h"

#include "core/paths/Profile.h"
#include "ui/common/FontSettings.h"
#include "ui/printing/PrintDrawing.h"

#include <algorithm>

namespace {

// The backslashes nest sections, so style 2 ends up in "Printing\Calendar\Week\Calendar". Styles
// without a case, such as 7, share "Table".
const char16_t* StyleSection(int style)
{
    switch (style) {
    case printstyle::kDaily: return u"Calendar\\Day";
    case printstyle::kWeeklyCalendar: return u"Calendar\\Week\\Calendar";
    case printstyle::kWeeklyAgenda: return u"Calendar\\Week\\Agenda";
    case printstyle::kMonthly: return u"Calendar\\Month";
    case printstyle::kTable: return u"Table\\Events";
    case printstyle::kDetails: return u"Details";
    case printstyle::kMemo: return u"Memo";
    default: return u"Table";
    }
}

// Relies on the four calendar styles being numbered without a gap, 1 to 4.
bool IsCalendarStyle(int style)
{
    return style >= printstyle::kDaily && style <= printstyle::kMonthly;
}

} // namespace

CString GetPrintStyleProfileKey(int style)
{
    return CString(u"Printing\\") + StyleSection(style);
}

CPrintInfoVL::CPrintInfoVL(int style, DWORD flags) : m_dwFlags(flags), m_nStyle(style)
{
    m_bSelection = (flags & printflag::kSelection) != 0;
}

CPrintInfoVL::~CPrintInfoVL() = default;

void CPrintInfoVL::ReadSettings()
{
    const CString section = GetStyleProfileKey();
    // Clamped because a stored value may be out of range: 5 is read as 1.
    m_nSplit = std::clamp(int(GetProfileInt(section, u"P2", 0)), 0, 1);
    m_bSmallCalendars = IsCalendarStyle(m_nStyle) ? GetProfileInt(section, u"PC", 1) != 0 : FALSE;
    m_nMoreItemsMarks = int(GetProfileInt(section, u"PEX", IsCalendarStyle(m_nStyle) ? 1 : 0));
    m_bOverflowPages = GetProfileInt(section, u"POI", 1) != 0;
    // Read from "Printing" itself, so this count is shared by all styles.
    m_nSmallCalendarCount = int(GetProfileInt(u"Printing", u"PCC", 3));
    m_nColorMode = std::clamp(int(GetProfileInt(section, u"C", 0)), 0, 2);
}

// Depends on the context's resolution, so it has to run again for another context. The stored size
// is raised to at least 6 before PrintFontHeight converts it.
void CPrintInfoVL::PrepareFonts(HDC dc)
{
    LOGFONTW font;
    const int points = m_nStyle == printstyle::kDetails ? 14 : 20;
    LoadLogFontSetting(font, GetStyleProfileKey(), u"FontB", points, FW_BOLD);
    font.lfHeight = PrintFontHeight(dc, std::max(6, int(std::abs(int(font.lfHeight)))));
    // The old font goes first, so that the member can take a new one on a repeated call.
    m_fontHeading.DeleteObject();
    m_fontHeading.CreateFontIndirect(&font);
    // Half the heading's height: a height of -100 gives 50.
    m_nGroupSpacing = std::max(1, int(std::abs(int(font.lfHeight))) / 2);
}

// Pages count from 1, so page 1 is m_pages[0]. The pointer lasts until the page list changes.
CPrintPageInfo* CPrintInfoVL::GetCurrentPageInfo()
{
    if (m_nCurPage < 1 || m_nCurPage > int(m_pages.size()))
        return nullptr;
    return &m_pages[size_t(m_nCurPage - 1)];
}

std::vector<CBaseVisualItem*>* CPrintInfoVL::GetPageItems(int page)
{
    if (page < 1 || page > int(m_pages.size()))
        return nullptr;
    // One buffer serves all calls, so the next call replaces the list returned before. The items
    // still belong to their page.
    m_pageItems.clear();
    for (const auto& item : m_pages[size_t(page - 1)].m_overflow)
        m_pageItems.push_back(item.get());
    return &m_pageItems;
}
