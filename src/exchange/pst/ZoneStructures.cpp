/*
 * Reads Outlook's two kinds of time zone record into TIME_ZONE_INFORMATION. ReadZoneStruct fills
 * one zone from the fixed record. ReadZoneDefinition checks the header, takes the key name and
 * lets ReadRule continue with the same reader for each rule, up to the one in force;
 * FindRuleInForce then picks that rule from the result.
 */
#include "exchange/pst/ZoneStructures.h"

#include "core/log/ResultCodesProgram.h"
#include "exchange/pst/BlobReader.h"

#include <algorithm>

namespace pst {

namespace {

constexpr uint8_t kMajorVersion = 0x02;
constexpr uint8_t kMinorVersion = 0x01;
constexpr uint16_t kHeaderReserved = 0x0002;
constexpr uint16_t kRuleReserved = 0x003E;
// The bytes ReadRule consumes: 4 for versions and reserved word, 2 flags, 2 year, 14 skipped, 12
// for the biases and 16 for each of the two dates.
constexpr size_t kRuleSize = 66;
constexpr size_t kZoneNameUnits = 32;

SYSTEMTIME ReadSystemTime(BlobReader& in)
{
    SYSTEMTIME time{};
    time.wYear = in.U16();
    time.wMonth = in.U16();
    time.wDayOfWeek = in.U16();
    time.wDay = in.U16();
    time.wHour = in.U16();
    time.wMinute = in.U16();
    time.wSecond = in.U16();
    time.wMilliseconds = in.U16();
    return time;
}

// Expects a fresh rule and reports only wrong versions; a record that ran out is left for the
// caller's Ok() test.
HRESULT ReadRule(BlobReader& in, const std::u16string& keyName, ZoneRule& rule, std::string& why)
{
    const uint8_t major = in.U8();
    const uint8_t minor = in.U8();
    const uint16_t reserved = in.U16();
    if (in.Ok() && (major != kMajorVersion || minor != kMinorVersion || reserved != kRuleReserved))
        return RefuseBlob(why, "zone rule version");
    rule.flags = in.U16();
    in.U16();    // wYear
    in.Skip(14); // X
    rule.zone.Bias = in.I32();
    rule.zone.StandardBias = in.I32();
    rule.zone.DaylightBias = in.I32();
    rule.zone.StandardDate = ReadSystemTime(in);
    rule.zone.DaylightDate = ReadSystemTime(in);
    // At most 31 units are copied into the 32 of StandardName, so the last one keeps the zero from
    // the rule's initializer as terminator.
    const size_t units = std::min(keyName.size(), kZoneNameUnits - 1);
    std::copy_n(keyName.begin(), units, rule.zone.StandardName);
    return S_OK;
}

} // namespace

HRESULT ReadZoneStruct(const uint8_t* data, size_t size, TIME_ZONE_INFORMATION& zone)
{
    zone = TIME_ZONE_INFORMATION{};
    BlobReader in(data, size);
    zone.Bias = in.I32();
    zone.StandardBias = in.I32();
    zone.DaylightBias = in.I32();
    in.U16();   // wStandardYear
    zone.StandardDate = ReadSystemTime(in);
    in.U16();   // wDaylightYear
    zone.DaylightDate = ReadSystemTime(in);
    // Cleared again so that a short record leaves no half-filled zone behind.
    if (!in.Ok()) {
        zone = TIME_ZONE_INFORMATION{};
        return QRVN_E_INVALID_DATA;
    }
    return S_OK;
}

HRESULT ReadZoneDefinition(const uint8_t* data, size_t size, ZoneDefinition& definition, std::string& why)
{
    definition = ZoneDefinition();
    why.clear();
    BlobReader in(data, size);
    const uint8_t major = in.U8();
    const uint8_t minor = in.U8();
    in.U16();   // cbHeader
    const uint16_t reserved = in.U16();
    if (in.Ok() && (major != kMajorVersion || minor != kMinorVersion || reserved != kHeaderReserved))
        return RefuseBlob(why, "zone definition version");
    std::u16string keyName = in.Units(in.U16());
    if (keyName.size() > kZoneKeyNameUnits - 1)
        keyName.resize(kZoneKeyNameUnits - 1);   // read whole, kept cut: the rules follow the whole name
    const uint16_t ruleCount = in.U16();
    // Refuses an impossible count before any rule is read: 3 rules need 198 bytes. The header is
    // not counted in, so the Ok() test after the loop is still needed.
    if (in.Ok() && size_t(ruleCount) * kRuleSize > size)
        return RefuseBlob(why, "zone definition ends early");
    definition.keyName = keyName;
    for (uint16_t i = 0; i < ruleCount && in.Ok(); ++i) {
        ZoneRule rule;
        const HRESULT read = ReadRule(in, definition.keyName, rule, why);
        if (FAILED(read))
            return read;
        definition.rules.push_back(rule);
        if (rule.flags & kRuleInForce)
            break;   // the rule in force ends the reading: what follows it is not looked at
    }
    if (!in.Ok())
        return RefuseBlob(why, "zone definition ends early");
    return S_OK;
}

// Since ReadZoneDefinition stops at the first rule in force, a match in its result is the last
// rule. The pointer is into the definition and lasts only as long as its rules are unchanged.
const ZoneRule* FindRuleInForce(const ZoneDefinition& definition)
{
    for (const ZoneRule& rule : definition.rules)
        if (rule.flags & kRuleInForce)
            return &rule;
    return nullptr;
}

} // namespace pst
