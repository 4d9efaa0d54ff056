// LegacyResults: the result codes of the older product's storage, records and conversion. They are
// handed across the two libraries' exports, so their values never change.
#pragma once

#include "platform/base/PlatformTypes.h"

namespace pvra {

constexpr HRESULT kOutOfMemory = 14;                                 // plain system number, as the old code gives it
constexpr HRESULT PV_E_ITEM_LEFT_OUT = HRESULT(0x80040503);          // the rules leave the item out
constexpr HRESULT PV_E_RECORD_EMPTY_RO = HRESULT(0x80040509);        // no content, read-only storage
constexpr HRESULT PV_E_KEY_FAILED = HRESULT(0x8004050A);             // digest or key schedule failed
constexpr HRESULT PV_E_BAD_RECORD = HRESULT(0x8004050C);             // record shorter than its envelope
constexpr HRESULT PV_E_BAD_FORMAT = HRESULT(0x8004050D);             // a settings record breaks its format
constexpr HRESULT PV_E_WRONG_PASSWORD = HRESULT(0x8004050F);
constexpr HRESULT PV_E_ENCRYPT_FAILED = HRESULT(0x80040510);
constexpr HRESULT PV_E_DECRYPT_FAILED = HRESULT(0x80040511);
constexpr HRESULT PV_E_CONVERSION_BLOCKED = HRESULT(0x80040513);
constexpr HRESULT PV_E_UNEXPECTED_EXCEPTION = HRESULT(0x80040516);
constexpr HRESULT PV_E_CONVERSION_FAILED = HRESULT(0x80040517);
constexpr HRESULT PV_E_BAD_CHECK_VALUE = HRESULT(0x80040522);
constexpr HRESULT PV_E_OLDER_FORMAT = HRESULT(0x80040523);
constexpr HRESULT PV_E_NEWER_FORMAT = HRESULT(0x80040524);
constexpr HRESULT PV_E_DIRECTORY_FULL = HRESULT(0x80040525);
constexpr HRESULT PV_E_ITEM_UNREADABLE = HRESULT(0x80040526);
constexpr HRESULT PV_E_NOT_DATA_FILE = HRESULT(0x80040527);
constexpr HRESULT PV_E_BAD_RECORD_ID = HRESULT(0x80040529);
constexpr HRESULT PV_E_BAD_BLOCK = HRESULT(0x8004052A);
constexpr HRESULT PV_E_DAMAGED = HRESULT(0x8004052B);                // short read or damaged free list
constexpr HRESULT PV_E_STRUCTURE_WRITE = HRESULT(0x8004052C);        // sticky until closing
constexpr HRESULT PV_E_FLUSH_FAILED = HRESULT(0x8004052D);
constexpr HRESULT PV_E_HALF_CONVERTED = HRESULT(0x8004052E);
constexpr HRESULT PV_S_CONVERTED = HRESULT(0x8004052F);              // the conversion's "done", not a failure
constexpr HRESULT PV_E_CONVERTER_MISSING = HRESULT(0x80040532);
constexpr HRESULT PV_E_BAD_FORMAT_CODE = HRESULT(0x80040533);
constexpr HRESULT PV_E_RECORD_FREE = HRESULT(0x80040560);
constexpr HRESULT PV_E_BAD_INTERFACE = HRESULT(0x80040581);
constexpr HRESULT PV_E_SHORT_WRITE = HRESULT(0x80070027);
constexpr HRESULT PV_E_INVALID_ARG = HRESULT(0x80070057);

// Data format versions: major * 0x10000 + minor.
constexpr DWORD kFormat11 = 0x10001;
constexpr DWORD kFormat14 = 0x10004;
constexpr DWORD kFormat25 = 0x20005;
constexpr DWORD kFormat50 = 0x50000;
constexpr DWORD kFormat60 = 0x60000;
constexpr DWORD kFormat70 = 0x70000;
constexpr DWORD kFormatCurrent = 0xB0000;

// True for the six older versions the conversion reads.
bool IsConvertibleFormat(DWORD version);

} // namespace pvra
