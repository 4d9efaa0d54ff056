// CDockingSheet: a docking frame as the main window will have it, for the gallery and the journeys
// until the main window exists: a month pane over the sections pane (Calendar, Contacts, Notes, Tasks,
// Folders) on the left, a details pane on the right, and in the client area a small table of a week's
// events that shows item tooltips. Messages pass the item tooltip first (RelayTooltip), as the main
// window's PreTranslateMessage will do.
#pragma once

#include "platform/window/MessageCore.h"

#include <memory>

class CPPToolTip;
class CVLMFCSectionBar;
class CVLDockablePane;
class CWnd;

class CDockingSheet {
public:
    // At the screen position, shown at once; makes the flat visual manager when none is active.
    explicit CDockingSheet(POINT origin);
    ~CDockingSheet();
    CDockingSheet(const CDockingSheet&) = delete;
    CDockingSheet& operator=(const CDockingSheet&) = delete;

    HWND Hwnd() const;
    CVLMFCSectionBar& Sections();
    CVLDockablePane& Month();
    // The table in the client area: rows of 30 pixels, one per event.
    HWND Table() const;
    CPPToolTip& Tooltip();
    // Offers the message to the item tooltip; TRUE when it consumed it.
    BOOL RelayTooltip(const MSG* msg);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
