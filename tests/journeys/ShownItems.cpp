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
    // The table paints through a buffer of its client area; a window painted straight onto the main
    // window's surface draws at the main window's client coordinates.
    const std::u16string start = DrawnStart(item.GetDisplayText());
    if (log.Holds(start, visible))
        return true;
    HWND top = ::GetAncestor(table.m_hWnd, GA_ROOT);
    ::MapWindowPoints(table.m_hWnd, top, reinterpret_cast<POINT*>(&visible), 2);
    return log.Holds(start, visible);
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

bool Shows(CBaseTable& table, const CString& text, const std::string& picture)
{
    return ShownCount(table, text, picture) > 0;
}

} // namespace journey
