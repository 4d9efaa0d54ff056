// DistributionListMembers: the members of an Outlook distribution list (message class "IPM.DistList"),
// as its one-off entry identifiers name them ([MS-OXCDATA] 2.2.5.1): a display name, an address type and
// an address each. Outlook keeps every member so in PidLidDistributionListOneOffMembers, also those that
// stand for a contact of the store, whose wrapped entry identifiers PidLidDistributionListMembers holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/pst/LibraryExport.h"

namespace pst {

// The LIDs of the two member lists (property set PSETID_Address), each of type PT_MV_BINARY.
constexpr uint16_t kLidDistributionListOneOffMembers = 0x8054;
constexpr uint16_t kLidDistributionListMembers = 0x8055;

struct QRVN_PST_EXPORT ListMember {
    std::u16string displayName;
    std::u16string addressType;
    std::u16string address;
};

// True for a message class that names a distribution list ("IPM.DistList" and its subclasses).
QRVN_PST_EXPORT bool IsDistributionListClass(const std::u16string& messageClass);

// The member a one-off entry identifier names; false for any other identifier (a wrapped one) and for
// bytes that end before its three texts do. 8-bit texts are widened byte by byte.
QRVN_PST_EXPORT bool ParseOneOffEntryId(const std::vector<uint8_t>& entryId, ListMember& member);

// The members the values name, in their order; values that are no one-off entry identifiers are skipped.
QRVN_PST_EXPORT std::vector<ListMember> ReadOneOffMembers(const std::vector<std::vector<uint8_t>>& values);

} // namespace pst
