// CFakeIndicatorHost: the desktop's indicator area as a program on the session bus sees it (the status
// notifier watcher GNOME's extension and KDE's panel run), for the journeys of a desktop without an XEmbed
// tray: it takes the program's registration, then acts as the person's clicks on the indicator's menu
// (read and clicked over the menu's own bus interface, as the panel does).
#pragma once

#include "backend/gtk/smoke/SessionServices.h"

#include <mutex>
#include <string>
#include <vector>

namespace screenjourney {

class CFakeIndicatorHost : public gtksmoke::CFakeBusService {
public:
    explicit CFakeIndicatorHost(const std::string& busAddress);
    ~CFakeIndicatorHost() override { Stop(); }
    void Call(const std::string& method, void* parameters, void* invocation) override;

    // Whether a program registered its indicator.
    bool Registered();
    // The labels of the indicator menu's items, in order; empty when there is none (yet).
    std::vector<std::string> MenuLabels();
    // The person clicks the menu's item of the label; false when there is none.
    bool ClickMenuItem(const std::string& label);

private:
    struct MenuItem {
        int id = 0;
        std::string label;
    };
    std::vector<MenuItem> ReadMenu();

    std::string m_address;
    std::mutex m_itemLock;
    std::string m_itemService; // the bus name of the program's connection
    std::string m_itemPath;    // the indicator's object there
    std::string m_menuPath;    // its menu's object, once read
};

} // namespace screenjourney
