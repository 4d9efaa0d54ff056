// ZoneStructures: the time zones of Outlook appointments ([MS-OXOCAL]): the old zone record
// PidLidTimeZoneStruct (biases and the two transition dates) and the zone definitions
// PidLidAppointmentTimeZoneDefinitionStartDisplay / ...EndDisplay (a header with the zone's registry
// key name, then rules of 66 bytes, the one in force flagged 0x0002). Reading is bounds-checked: a
// record that ends early or fails a version check is refused, and a key name longer than the
// program keeps is cut without misreading what follows it.
#pragma once

#include "exchange/pst/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/TimeZones.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pst {

// A key name is kept in at most this many units, its terminator included.
constexpr size_t kZoneKeyNameUnits = 136;
// The rule flag of the rule in force (TZRULE_FLAG_EFFECTIVE_TZREG).
constexpr uint16_t kRuleInForce = 0x0002;

struct QRVN_PST_EXPORT ZoneRule {
    uint16_t flags = 0;
    TIME_ZONE_INFORMATION zone{};   // StandardName the key name cut to 31 units, DaylightName empty
};

struct QRVN_PST_EXPORT ZoneDefinition {
    std::u16string keyName;         // at most kZoneKeyNameUnits - 1 units
    std::vector<ZoneRule> rules;    // in stream order, up to the first rule in force
};

// The 48-byte zone record into a zone (names empty). 0, or QRVN_E_INVALID_DATA for a short record.
QRVN_PST_EXPORT HRESULT ReadZoneStruct(const uint8_t* data, size_t size, TIME_ZONE_INFORMATION& zone);

// A zone definition. 0, or QRVN_E_INVALID_DATA with the reason in why: a header or rule whose
// versions or reserved word are wrong (a major version 1, say), a record that ends early.
QRVN_PST_EXPORT HRESULT ReadZoneDefinition(const uint8_t* data, size_t size, ZoneDefinition& definition, std::string& why);

// The rule the import converts with: the first one flagged in force, else null (the caller keeps
// the last rule read as the zone and converts nothing).
QRVN_PST_EXPORT const ZoneRule* FindRuleInForce(const ZoneDefinition& definition);

} // namespace pst
