// VCardLibrary: the program's binding of its vCard library, and the two services built on it that the
// readers share: cleaning a parsed card of the parser's error properties and reading its categories.
//
// The library is linked; every export or import that needs it still loads it at its start and
// releases it at its end, whatever the outcome, and takes the load status as its failure code, so a
// library that reports another parser version is refused as a loaded file would be.
#pragma once

#include "core/log/CLinkedLibraryBinding.h"
#include "exchange/vcard/LibraryExport.h"
#include "exchange/vcard/VCard.h"
#include "platform/base/PlatformTypes.h"

#include <string>

// Checks and counts one load; callers test IsVCardLibraryLoaded and take GetVCardLoadStatus.
QRVN_VCARD_EXPORT void LoadVCardLibrary();
// Gives back one load; 1 when it was the last one (the library is unbound), else 0.
QRVN_VCARD_EXPORT int ReleaseVCardLibrary();
QRVN_VCARD_EXPORT bool IsVCardLibraryLoaded();
QRVN_VCARD_EXPORT int GetVCardLoadCount();
// The code of the latest failed load (126 for a missing file, or one of vcard::kLibrary*); 0 until
// a load fails, and kept through later successful loads.
QRVN_VCARD_EXPORT DWORD GetVCardLoadStatus();
// What the next loads see, for tests of the failure paths.
QRVN_VCARD_EXPORT void SetVCardLoadFaultForTest(LibraryLoadFault fault, DWORD reportedVersion = 0);

// Removes the parser's error properties from the component and every component inside it, except the
// value errors, which are kept and logged with their type as the code: they mark a property whose
// value was damaged in the file.
QRVN_VCARD_EXPORT void RemoveVCardParseErrors(vcard::Component* component);
// The texts of all CATEGORIES properties of the card joined with ","; empty when there are none. A
// missing component sets the library's error number to kBadArgument, one without a card inside to
// kMalformedData.
QRVN_VCARD_EXPORT std::string GetVCardCategories(vcard::Component* component);
