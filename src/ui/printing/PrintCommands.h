// PrintCommands: the names of the program's printing commands (cmd::k...), which the build writes from
// PrintCommands.inc into PrintCommandNames.h.
#pragma once

#include "ui/printing/PrintCommandNames.h"
