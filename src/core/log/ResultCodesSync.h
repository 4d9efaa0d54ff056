// ResultCodesSync: the names of the synchronization's and the internet's codes: the runs, the Google
// services, HTTP (ResultCodesSync.inc). A unit that returns or tests these codes includes this header only;
// the texts shown for them are behind core/log/ResultCodeTexts.h.
#pragma once

#include "core/log/ResultCodeBasics.h"

#define QRVN_RESULT(value, name, textId, form, syncTextId, syncForm) \
    constexpr HRESULT name = static_cast<HRESULT>(value);
#include "core/log/ResultCodesSync.inc"
#undef QRVN_RESULT
