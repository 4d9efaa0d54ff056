// ResultCodesProgram: the names of the program's own codes that every layer may answer: a missing argument,
// a cancel, refused items, bad data, an internal failure, an item gone or changed elsewhere
// (ResultCodesProgram.inc). A unit that returns or tests these codes includes this header only; the texts
// shown for them are behind core/log/ResultCodeTexts.h.
#pragma once

#include "core/log/ResultCodeBasics.h"

#define QRVN_RESULT(value, name, textId, form, syncTextId, syncForm) \
    constexpr HRESULT name = static_cast<HRESULT>(value);
#include "core/log/ResultCodesProgram.inc"
#undef QRVN_RESULT
