#include "ui/mainframe/MainWindowIcons.h"

#include "ui/extensions/MainCommands.h"

#include <vector>

// The pictures are the command table's (ui/extensions/MainCommands.inc). The desktop has no names for
// the calendar's view modes: the closest layouts stand in (a page for a day, columns for weeks, a grid
// for the month, a list for the agenda); the item kinds show the program's own art.
std::span<const CommandIcon> MainWindowCommandIcons()
{
    static const std::vector<CommandIcon> icons = [] {
        std::vector<CommandIcon> collected;
        for (const CommandRow& row : MainCommandTable())
            if (row.icon || row.art)
                collected.push_back(CommandIcon{row.id, row.icon, row.art});
        return collected;
    }();
    return icons;
}

void RegisterMainWindowCommandIcons()
{
    CCommandIcons::Register(MainWindowCommandIcons());
}
