/*
 * Makes the main window's panes, passing most of them the one item manager the parts refer to. The
 * canvas also gets pointers to members of this object, and the support pane first has its pad
 * makers registered. Those makers and the Go To Date prompt are registered outside the object, so
 * the destructor takes them back.
 */
#include "app/CAppMainWindowParts.h"

#include "ui/details/CDetailsBar.h"

#include "itemman/CItemObjMan.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CSectionsBar.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/calendar/CAgendaBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/ISupportPad.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/tasks/CTaskPadBar.h"
#include "ui/views/CCanvasWnd.h"

std::unique_ptr<ICanvasWnd> CAppMainWindowParts::CreateCanvas(IMainFrame&)
{
    auto canvas = std::make_unique<CCanvasWnd>(&m_items, &m_calendarViews);
    canvas->SetSectionManagerMaker(&m_sectionManagers);
    return canvas;
}

std::unique_ptr<ISectionsBar> CAppMainWindowParts::CreateSectionsBar(IMainFrame&)
{
    return std::make_unique<CSectionsBar>();
}

std::unique_ptr<INavigationBar> CAppMainWindowParts::CreateNavigationBar(IMainFrame&)
{
    auto bar = std::make_unique<CNavigationBar>(&m_items.GetFolderTreeStorage(), &m_items.GetCategoryMan(), m_fatal);
    bar->SetItemManager(&m_items);
    return bar;
}

std::unique_ptr<IDetailsBar> CAppMainWindowParts::CreateDetailsBar(IMainFrame&)
{
    return std::make_unique<CDetailsBar>(&m_items);
}

CAppMainWindowParts::~CAppMainWindowParts()
{
    // Puts back the prompt the constructor's SetGoToDatePrompt call returned; m_goToDate ends with
    // this object and must not stay registered.
    SetGoToDatePrompt(m_previousPrompt);
    for (int part = 0; part < supportpart::kCount; ++part)
        if (m_installedPads[size_t(part)])
            SetSupportPadMaker(part, {});
}

std::unique_ptr<ISupportBarManager> CAppMainWindowParts::CreateSupportBarManager(IMainFrame&)
{
    // A place that already has a maker is skipped and its flag left as it was, so the destructor
    // does not remove a maker that came from elsewhere.
    const auto install = [this](int part, const std::function<void()>& installer) {
        if (HasSupportPadMaker(part))
            return;
        installer();
        m_installedPads[size_t(part)] = true;
    };
    install(supportpart::kDateNavigator, [] { InstallDateNavigatorPad(); });
    install(supportpart::kAgenda, [this] { InstallAgendaBar(&m_items); });
    install(supportpart::kTaskPad, [this] { InstallTaskPadBar(&m_items); });
    return std::make_unique<CSupportBarManager>();
}

