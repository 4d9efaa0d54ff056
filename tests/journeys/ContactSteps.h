// ContactSteps: what the contact journeys share: a contact stored as a person's earlier work.
#pragma once

#include "platform/base/PlatformTypes.h"

class CItemObjMan;

namespace journey {

// A contact of the signed-on user in the default contacts folder, with a primary e-mail when given;
// its uid.
int StoreContact(CItemObjMan& items, const char16_t* first, const char16_t* last, const char16_t* email = nullptr);

} // namespace journey
