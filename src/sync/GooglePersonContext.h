// GooglePersonContext: what the person JSON of the Google People API is mapped with besides the record:
// the run's categories, its custom field definitions and the account's contact groups, each paired with
// a category. The run owns all three and builds them together at its start, so they agree.
#pragma once

#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "online/CGoogleContactGroupInfo.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <vector>

struct QRVN_SYNC_EXPORT GooglePersonContext {
    CCategoryMan* categories = nullptr;
    CCustomColumnMan* customFields = nullptr;
    std::vector<CGoogleContactGroupInfo>* groups = nullptr;
};

namespace personjson {
// The resource names of the two system groups a person's memberships treat apart.
inline constexpr char16_t kMyContactsGroup[] = u"contactGroups/myContacts";
inline constexpr char16_t kStarredGroup[] = u"contactGroups/starred";
constexpr HRESULT kFailed = HRESULT(0x8000FFFF);
constexpr HRESULT kNotesNotConverted = HRESULT(0x80070057);
// Custom field groups of the typed lists.
constexpr int kPhoneGroup = 0, kEmailGroup = 1, kWebGroup = 2, kMessengerGroup = 3, kAddressGroup = 4;
} // namespace personjson
