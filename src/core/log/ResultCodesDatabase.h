// ResultCodesDatabase: the names of the database's codes: the engine's status codes (0x14000000 + n), the
// file, login, version and connection failures, the rights, and the stored procedures' exceptions
// (0x80040600 + n) (ResultCodesDatabase.inc). A unit that returns or tests these codes includes this header
// only; the texts shown for them are behind core/log/ResultCodeTexts.h.
#pragma once

#include "core/log/ResultCodeBasics.h"

#define QRVN_RESULT(value, name, textId, form, syncTextId, syncForm) \
    constexpr HRESULT name = static_cast<HRESULT>(value);
#include "core/log/ResultCodesDatabase.inc"
#undef QRVN_RESULT
