// CPlainMainWindowParts: makes the main window's plain children (CPlainCanvasWnd and the plain panes).
// The program's maker hands each child it has no real form for to it.
#pragma once

#include "ui/extensions/IMainWindowParts.h"
#include "ui/mainframe/CPlainPanes.h"
#include "ui/mainframe/LibraryExport.h"

class QRVN_UIMAINFRAME_EXPORT CPlainMainWindowParts : public IMainWindowParts {
public:
    explicit CPlainMainWindowParts(FolderFinder finder = {}, DefaultFolderFinder defaults = {})
        : m_finder(std::move(finder)), m_defaults(std::move(defaults))
    {
    }

    std::unique_ptr<ICanvasWnd> CreateCanvas(IMainFrame& frame) override;
    std::unique_ptr<ISectionsBar> CreateSectionsBar(IMainFrame& frame) override;
    std::unique_ptr<INavigationBar> CreateNavigationBar(IMainFrame& frame) override;
    std::unique_ptr<ISupportBarManager> CreateSupportBarManager(IMainFrame& frame) override;
    std::unique_ptr<IDetailsBar> CreateDetailsBar(IMainFrame& frame) override;

private:
    FolderFinder m_finder;
    DefaultFolderFinder m_defaults;
};
