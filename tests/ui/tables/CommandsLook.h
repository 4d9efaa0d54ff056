// The pictures of the table commands' windows: the theme and DPI they are taken in, and the boxes the
// commands show, taken as the program's own box window shows them.
#pragma once

#include "ui/common/InterfaceResources.h"

#include <functional>
#include <string>

namespace tabletest {

// The theme and DPI of a picture: the flat visual manager in the colour theme, the interface resources.
class CommandsLookTheme {
public:
    CommandsLookTheme(COLORREF base, int dpi);
    ~CommandsLookTheme();
    CommandsLookTheme(const CommandsLookTheme&) = delete;
    CommandsLookTheme& operator=(const CommandsLookTheme&) = delete;

private:
    PV_DATA m_resources;
};

// Runs the command with the program's own box window: the first box goes into the picture
// build/look/<name> and is answered No (or OK where that is all it offers). The box's background,
// CLR_INVALID without one.
COLORREF ShootCommandBox(const std::string& name, const std::function<void()>& command);

} // namespace tabletest
