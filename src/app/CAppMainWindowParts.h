// CAppMainWindowParts: the program's maker of the main window's children: the view library's canvas
// over the application's item manager, showing the calendar library's views and asking for a date with
// its Go To Date dialog while the parts live, and the navigation library's section buttons and
// navigation pane over the item manager's folders; the panes whose libraries have not landed yet keep
// the main window's plain forms.
#pragma once

#include "app/CAppSectionManagers.h"
#include "ui/calendar/CCalendarViewMaker.h"
#include "ui/calendar/CGoToDateDlg.h"
#include "ui/mainframe/CPlainMainWindowParts.h"

#include <array>
#include <functional>

class CItemObjMan;

class CAppMainWindowParts : public CPlainMainWindowParts {
public:
    CAppMainWindowParts(CItemObjMan& items, FolderFinder finder, DefaultFolderFinder defaults)
        : CPlainMainWindowParts(std::move(finder), std::move(defaults)), m_items(items),
          m_previousPrompt(SetGoToDatePrompt(&m_goToDate))
    {
    }
    ~CAppMainWindowParts() override;
    std::unique_ptr<ICanvasWnd> CreateCanvas(IMainFrame& frame) override;
    std::unique_ptr<ISectionsBar> CreateSectionsBar(IMainFrame& frame) override;
    std::unique_ptr<INavigationBar> CreateNavigationBar(IMainFrame& frame) override;
    // The support pane with the date navigator, the agenda and the TaskPad over the item manager; a place
    // that already has its pad's maker (one a test or another library put there) keeps it.
    std::unique_ptr<ISupportBarManager> CreateSupportBarManager(IMainFrame& frame) override;
    // The details library's preview pane over the item manager's categories, folders and field names.
    std::unique_ptr<IDetailsBar> CreateDetailsBar(IMainFrame& frame) override;
    // What ends the program when the navigation pane's trees cannot be made to match the folders:
    // every editor with changes asks first, then every window closes with the code's message.
    void SetFatalHandler(std::function<void(HRESULT)> fatal) { m_fatal = std::move(fatal); }

private:
    CItemObjMan& m_items;
    CCalendarViewMaker m_calendarViews;
    CAppSectionManagers m_sectionManagers;
    CGoToDatePrompt m_goToDate;
    IGoToDatePrompt* m_previousPrompt;
    std::function<void(HRESULT)> m_fatal;
    // The support pane's places whose makers these parts installed (and remove as they go).
    std::array<bool, 3> m_installedPads{};
};
