// ResultCodesExchange: the names of the import and export codes: the iCalendar, vCard and CSV libraries and
// files (ResultCodesExchange.inc). A unit that returns or tests these codes includes this header only; the
// texts shown for them are behind core/log/ResultCodeTexts.h.
#pragma once

#include "core/log/ResultCodeBasics.h"

#define QRVN_RESULT(value, name, textId, form, syncTextId, syncForm) \
    constexpr HRESULT name = static_cast<HRESULT>(value);
#include "core/log/ResultCodesExchange.inc"
#undef QRVN_RESULT
