// ResultCodeBasics: what a result code is, without the names of the program's codes. A result code is a
// signed 32-bit value laid out like a system result code (bit 31 failure, bits 16-28 facility). 0 is
// success and 1 a success that did nothing. Program codes have all bits of 0x80040500 set; a
// stored-procedure exception n (1..9) is 0x80040600 + n; the database engine's status codes are used
// unchanged (0x14000000 + n); anything else is a system code. The codes' names are in the five
// ResultCodes<Family>.h headers, their texts behind ResultCodeTexts.h; ResultCodes.h reads them all.
#pragma once

#include "platform/base/PlatformTypes.h"

// Success that did nothing (the user chose not to go on, or there was nothing to do); never shown.
constexpr HRESULT QRVN_S_NOTHING_DONE = 1;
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
