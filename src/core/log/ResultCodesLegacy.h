// ResultCodesLegacy: the names of the codes of the older product's storage and its conversion (handed
// across the legacy libraries' exports, so their values never change) (ResultCodesLegacy.inc). A unit that
// returns or tests these codes includes this header only; the texts shown for them are behind
// core/log/ResultCodeTexts.h.
#pragma once

#include "core/log/ResultCodeBasics.h"

#define QRVN_RESULT(value, name, textId, form, syncTextId, syncForm) \
    constexpr HRESULT name = static_cast<HRESULT>(value);
#include "core/log/ResultCodesLegacy.inc"
#undef QRVN_RESULT
