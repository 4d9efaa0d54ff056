// The program's tray menu in a journey: the person right-clicks the notification-area icon and picks
// an item by its underlined letter once the menu waits for input.
#pragma once

#include "journeys/JourneyProgram.h"

#include "platform/base/PlatformTypes.h"

namespace journey {

// Right click on the tray icon, then the menu item's mnemonic (an upper-case letter's key). A menu
// still open a while after the key is closed and fails the test instead of hanging it.
void PickFromTrayMenu(JourneyProgram& program, WORD mnemonic);

} // namespace journey
