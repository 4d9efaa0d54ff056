// ProductInfo: the product's fixed names, used in captions, registry paths, messages and logs.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

namespace product {
// Caption of every message box, and the product's registry name.
inline constexpr const char16_t* kName = u"Quorvane";
// The maker's name, the first level of the registry profile.
inline constexpr const char16_t* kCompany = u"Velmoor Software";
// The support address named in error texts ("contact support at ...").
QRVN_CORE_EXPORT const CString& SupportEmail();

// The short name: database file base name, temporary-file prefix, log names.
inline constexpr const char16_t* kAbbreviation = u"qrvn";
// The program's file name in its install folder (the original's "qrvn.exe").
inline constexpr const char16_t* kProgramFileName = u"qrvn";
// The product web site's base address and the product-information query below it.
inline constexpr const char16_t* kWebSite = u"https://www.velmoor.example";
inline constexpr const char16_t* kProductInfoQuery = u"/t/qrvn-info?src=%s&version=%s";
// This release: version numbers, the build kind of its version record ("beta" for a beta build) and
// the version text with the build letter ('b' beta, 'r' release).
inline constexpr uint16_t kVersionMajor = 4, kVersionMinor = 1, kVersionBuild = 0, kVersionRevision = 0;
inline constexpr const char* kSpecialBuild = "release";
inline constexpr const char16_t* kVersionText = u"4.1.0.0r";
} // namespace product
