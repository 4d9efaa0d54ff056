#include "app/CAppMainWindowParts.h"

#include "ui/views/CCanvasWnd.h"

std::unique_ptr<ICanvasWnd> CAppMainWindowParts::CreateCanvas(IMainFrame&)
{
    return std::make_unique<CCanvasWnd>(&m_items, &m_calendarViews);
}
