#include "journeys/ShownItems.h"

#include "draw/CDrawnTextLog.h"
#include "items/views/CBaseVisualItem.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/tables/CBaseTable.h"

#include <algorithm>

namespace journey {

namespace {

// The start of the text as the paint draws it: a narrow item ends its text with an ellipsis.
std::u16string DrawnStart(const CString& text)
{
    std::u16string whole(text.GetString(), size_t(text.GetLength()));
    return whole.substr(0, std::min<size_t>(whole.size(), 4));
}

// Whether a text starting with the start was drawn in the window's rectangle: a window painting through
// a buffer of its client area draws at its own coordinates, one painted straight onto the top-level
// window's surface at that window's.
bool HoldsIn(HWND window, const CDrawnTextLog& log, const std::u16string& start, RECT visible)
{
    if (log.Holds(start, visible))
        return true;
    HWND top = ::GetAncestor(window, GA_ROOT);
    ::MapWindowPoints(window, top, reinterpret_cast<POINT*>(&visible), 2);
    return log.Holds(start, visible);
}

bool ShownBy(CBaseTable& table, const CDrawnTextLog& log, const CBaseVisualItem& item, int index)
{
    RECT drawn{};
    table.GetItemRect(index, drawn);
    RECT client{}, visible{};
    ::GetClientRect(table.m_hWnd, &client);
    if (::IsRectEmpty(&drawn) || !::IntersectRect(&visible, &drawn, &client))
        return false;
    if (!::IsWindowVisible(table.m_hWnd))
        return false;
    return HoldsIn(table.m_hWnd, log, DrawnStart(item.GetDisplayText()), visible);
}

} // namespace

std::vector<int> ShownItems(CBaseTable& table, const CString& text, const std::string& picture)
{
    std::vector<int> shown;
    if (!table.m_hWnd)
        return shown;
    CDrawnTextLog log;
    testsupport::RenderWindowToPng(::GetAncestor(table.m_hWnd, GA_ROOT), testsupport::LookPath("program/" + picture + ".png"));
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const CBaseVisualItem& item = *table.GetVisualItem(i);
        if (item.GetDisplayText().Find(text.GetString()) >= 0 && ShownBy(table, log, item, i))
            shown.push_back(i);
    }
    return shown;
}

int ShownCount(CBaseTable& table, const CString& text, const std::string& picture)
{
    return int(ShownItems(table, text, picture).size());
}

bool DrawnIn(HWND window, const CString& text, const RECT& where, const std::string& picture)
{
    CDrawnTextLog log;
    testsupport::RenderWindowToPng(::GetAncestor(window, GA_ROOT), testsupport::LookPath("program/" + picture + ".png"));
    return HoldsIn(window, log, DrawnStart(text), where);
}

bool Shows(CBaseTable& table, const CString& text, const std::string& picture)
{
    return ShownCount(table, text, picture) > 0;
}

} // namespace journey
