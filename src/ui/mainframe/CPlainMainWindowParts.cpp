/*
 * Makes a new plain child on each call and hands its ownership to the caller. Only the canvas
 * receives the frame, which it keeps by reference, so the frame must outlive it.
 */
#include "ui/mainframe/CPlainMainWindowParts.h"

#include "ui/mainframe/CPlainCanvasWnd.h"

std::unique_ptr<ICanvasWnd> CPlainMainWindowParts::CreateCanvas(IMainFrame& frame)
{
    return std::make_unique<CPlainCanvasWnd>(frame);
}

std::unique_ptr<ISectionsBar> CPlainMainWindowParts::CreateSectionsBar(IMainFrame&)
{
    return std::make_unique<CPlainSectionsBar>();
}

std::unique_ptr<INavigationBar> CPlainMainWindowParts::CreateNavigationBar(IMainFrame&)
{
    // Passed without a move, so the maker can build another bar.
    return std::make_unique<CPlainNavigationBar>(m_finder, m_defaults);
}

std::unique_ptr<ISupportBarManager> CPlainMainWindowParts::CreateSupportBarManager(IMainFrame&)
{
    return std::make_unique<CPlainSupportBarManager>();
}

std::unique_ptr<IDetailsBar> CPlainMainWindowParts::CreateDetailsBar(IMainFrame&)
{
    return std::make_unique<CPlainDetailsBar>();
}
