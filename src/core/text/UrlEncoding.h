// UrlEncoding: the scheme of a calendar subscription's address, and text as it may stand in an address: UTF-8 with every byte other than the unreserved
// ones (letters, digits, "-", ".", "_", "~") written as "%" and two upper-case hexadecimal digits, so a
// value can never change the address it is put in.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

// The address with "webcal:" turned into "http:" and "webcals:" into "https:" (case ignored); any other
// address as it is.
QRVN_CORE_EXPORT CString WebcalToHttp(const CString& address);

// Bytes as they stand (UTF-8 or any other).
QRVN_CORE_EXPORT CStringA PercentEncode(const CStringA& bytes);
// The text as UTF-8.
QRVN_CORE_EXPORT CString PercentEncode(const CString& text);
