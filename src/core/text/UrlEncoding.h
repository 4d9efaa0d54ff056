// UrlEncoding: text as it may stand in an address: UTF-8 with every byte other than the unreserved
// ones (letters, digits, "-", ".", "_", "~") written as "%" and two upper-case hexadecimal digits, so a
// value can never change the address it is put in.
#pragma once

#include "platform/base/CStringT.h"

CString PercentEncode(const CString& text);
