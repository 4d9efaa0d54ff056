// ResultCodeTexts: the text the user sees for a result code, and the rows of the code table behind it
// (the five ResultCodes<Family>.inc tables, joined and sorted by value). Only the reporters of codes need
// it; a unit that returns codes reads their names only.
#pragma once

#include "core/LibraryExport.h"
#include "core/log/ResultCodeBasics.h"
#include "platform/base/CStringT.h"

#include <cstdint>

// The user text of a code: empty for 0, 1 and the silent codes (their reporter has already told
// the user, or there is nothing to tell). unexpected is set to 0, and to 1 when the code is unknown
// to the program; an unknown code still gives a text (the "unexpected error" message with the code),
// and an unknown code of the program's or the database's facility also beeps.
QRVN_CORE_EXPORT CString GetErrorMessageText(HRESULT code, int& unexpected);
QRVN_CORE_EXPORT CString GetErrorMessageText(HRESULT code);

// How the text of a code is shown (ResultCodesProgram.inc says what each form means).
enum class ResultTextForm : uint8_t { None, Silent, Plain, Formatted, ContactSupport, WithHint, CodeWithHint };

struct QRVN_CORE_EXPORT ResultCodeRow {
    uint32_t value;
    const char* name;
    UINT textId;
    ResultTextForm form;
    UINT syncTextId;
    ResultTextForm syncForm;
};

// The table's row of a code, or null for a code the program does not know.
QRVN_CORE_EXPORT const ResultCodeRow* FindResultCode(HRESULT code);
// The string-table text in the form given (formatted with the code, or followed by the support address);
// empty for None and Silent. The administrator hint of the hinted forms is the caller's.
QRVN_CORE_EXPORT CString FormatResultText(UINT textId, ResultTextForm form, HRESULT code);
