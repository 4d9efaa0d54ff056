// ResultCodes: the program's result codes and the text the user sees for each.
// A result code is a signed 32-bit value laid out like a system result code (bit 31 failure,
// bits 16-28 facility). 0 is success and 1 a success that did nothing. Program codes have all bits
// of 0x80040500 set; a stored-procedure exception n (1..9) is 0x80040600 + n; the database
// engine's status codes are used unchanged (0x14000000 + n); anything else is a system code.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstdint>

// Success that did nothing (the user chose not to go on, or there was nothing to do); never shown.
constexpr HRESULT QRVN_S_NOTHING_DONE = 1;

// The program's codes by name (ResultCodes.inc).
#define QRVN_RESULT(value, name, textId, form, syncTextId, syncForm) \
    constexpr HRESULT name = static_cast<HRESULT>(value);
#include "core/log/ResultCodes.inc"
#undef QRVN_RESULT
constexpr HRESULT QRVN_E_OUT_OF_MEMORY = E_OUTOFMEMORY; // a memory exception was caught

// Families of codes.
constexpr HRESULT QRVN_PROGRAM_CODE_MASK = static_cast<HRESULT>(0x80040500);
constexpr HRESULT QRVN_STORED_PROC_EXCEPTION_BASE = static_cast<HRESULT>(0x80040600);
constexpr HRESULT QRVN_DB_STATUS_BASE = 0x14000000;

// True for a code in which every bit of 0x80040500 is set.
constexpr bool IsProgramCode(HRESULT code)
{
    return (code & QRVN_PROGRAM_CODE_MASK) == QRVN_PROGRAM_CODE_MASK;
}
// The code of the stored-procedure exception number n (1..9).
constexpr HRESULT StoredProcExceptionCode(int n) { return QRVN_STORED_PROC_EXCEPTION_BASE + n; }
// The program's quiet codes, 0x80040500 to 0x8004052F: a run or an open that ends with one of them has
// nothing to tell the user (or has told him already), so its end shows no message.
constexpr HRESULT QRVN_QUIET_CODES_FIRST = static_cast<HRESULT>(0x80040500);
constexpr HRESULT QRVN_QUIET_CODES_LAST = static_cast<HRESULT>(0x8004052F);
constexpr bool IsQuietProgramCode(HRESULT code)
{
    return DWORD(code) >= DWORD(QRVN_QUIET_CODES_FIRST) && DWORD(code) <= DWORD(QRVN_QUIET_CODES_LAST);
}

// The user text of a code: empty for 0, 1 and the silent codes (their reporter has already told
// the user, or there is nothing to tell). unexpected is set to 0, and to 1 when the code is unknown
// to the program; an unknown code still gives a text (the "unexpected error" message with the code),
// and an unknown code of the program's or the database's facility also beeps.
QRVN_CORE_EXPORT CString GetErrorMessageText(HRESULT code, int& unexpected);
QRVN_CORE_EXPORT CString GetErrorMessageText(HRESULT code);

// How the text of a code is shown (ResultCodes.inc says what each form means).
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

