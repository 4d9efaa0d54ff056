// ProductInfo: the product's fixed names, used in captions, registry paths, messages and logs.
#pragma once

#include "CStringT.h"

namespace product {
// Caption of every message box, and the product's registry name.
inline constexpr const char16_t* kName = u"Quorvane";
// The maker's name, the first level of the registry profile.
inline constexpr const char16_t* kCompany = u"Velmoor Software";
// The support address named in error texts ("contact support at ...").
const CString& SupportEmail();
} // namespace product
