// ResultCodes: every name of the program's result codes and the texts the user sees for them, for the
// few units that need them all (the reporters, the table's own tests). A unit that returns codes includes
// the header of their family instead (ResultCodesProgram.h, ResultCodesDatabase.h, ResultCodesSync.h,
// ResultCodesExchange.h, ResultCodesLegacy.h; ResultCodeBasics.h for what a code is), so that a new code
// rebuilds the units of its family only.
#pragma once

#include "core/log/ResultCodeBasics.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesLegacy.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
