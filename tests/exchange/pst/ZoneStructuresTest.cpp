/*
 * Builds time zone records byte by byte and checks how pst::ReadZoneStruct and
 * pst::ReadZoneDefinition read them and when they refuse them. A ZoneWriter appends little-endian
 * fields to one buffer through chained calls, so the order of the calls is the layout of the
 * record. For a definition, Header comes first and announces a number of rules, then Rule appends
 * them. Nothing ties that number to the rules really written, which lets a test announce more than
 * it supplies.
 */
#include "core/log/ResultCodesProgram.h"
#include "exchange/pst/ZoneStructures.h"


#include <gtest/gtest.h>

#include <vector>

namespace {

class ZoneWriter {
public:
    ZoneWriter& U8(uint8_t v) { return Put(v, 1); }
    ZoneWriter& U16(uint16_t v) { return Put(v, 2); }
    ZoneWriter& I32(int32_t v) { return Put(uint32_t(v), 4); }
    // A SYSTEMTIME of a transition: month, the week's day, the n-th week and the hour.
    ZoneWriter& Transition(uint16_t month, uint16_t dayOfWeek, uint16_t week, uint16_t hour)
    {
        return U16(0).U16(month).U16(dayOfWeek).U16(week).U16(hour).U16(0).U16(0).U16(0);
    }
    ZoneWriter& Header(uint8_t major, const std::u16string& key, uint16_t rules)
    {
        // The key's length is counted in UTF-16 units, not bytes: u"Zone" writes 4 here and then 8
        // bytes of text.
        U8(major).U8(1).U16(0).U16(0x0002).U16(uint16_t(key.size()));
        for (char16_t c : key)
            U16(c);
        return U16(rules);
    }
    ZoneWriter& Rule(uint16_t flags, int32_t bias, uint8_t major = 2)
    {
        // A rule takes 66 bytes: 8 up to the year, 14 zeros, 12 of biases and two transitions of
        // 16.
        U8(major).U8(1).U16(0x003E).U16(flags).U16(2007);
        for (int i = 0; i < 14; ++i)
            U8(0);
        return I32(bias).I32(0).I32(-60).Transition(10, 0, 5, 3).Transition(3, 0, 5, 2);
    }
    std::vector<uint8_t> bytes;

private:
    ZoneWriter& Put(uint32_t v, int size)
    {
        // Low byte first: I32(-60) arrives here as 0xFFFFFFC4 and is stored as C4 FF FF FF.
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
};

} // namespace

TEST(ZoneStructures, TheOldZoneRecordGivesBiasesAndTransitions)
{
    ZoneWriter w;
    w.I32(-60).I32(0).I32(-60).U16(0).Transition(10, 0, 5, 3).U16(0).Transition(3, 0, 5, 2);
    TIME_ZONE_INFORMATION zone;
    ASSERT_EQ(pst::ReadZoneStruct(w.bytes.data(), w.bytes.size(), zone), S_OK);
    EXPECT_EQ(zone.Bias, -60);
    EXPECT_EQ(zone.DaylightBias, -60);
    EXPECT_EQ(zone.StandardDate.wMonth, 10);
    EXPECT_EQ(zone.DaylightDate.wHour, 2);
    EXPECT_EQ(zone.StandardName[0], 0);
    // The record has 48 bytes: 12 of biases, then twice a 16-bit field and a 16-byte transition.
    // With 47 it is refused.
    EXPECT_EQ(pst::ReadZoneStruct(w.bytes.data(), w.bytes.size() - 1, zone), QRVN_E_INVALID_DATA);
}

TEST(ZoneStructures, TheRuleInForceEndsTheReading)
{
    ZoneWriter w;
    // The third rule is broken: it is never read, as the second is in force.
    w.Header(2, u"W. Europe Standard Time", 3).Rule(0, -50).Rule(pst::kRuleInForce, -60).Rule(0, 0, 1);
    pst::ZoneDefinition definition;
    std::string why;
    ASSERT_EQ(pst::ReadZoneDefinition(w.bytes.data(), w.bytes.size(), definition, why), S_OK) << why;
    ASSERT_EQ(definition.rules.size(), 2u);
    const pst::ZoneRule* rule = pst::FindRuleInForce(definition);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->zone.Bias, -60);
    // The rules carry no name of their own, so the standard name can only come from the key name
    // in the header.
    EXPECT_EQ(std::u16string(rule->zone.StandardName), u"W. Europe Standard Time");
    EXPECT_EQ(rule->zone.DaylightName[0], 0);
}

TEST(ZoneStructures, ALongKeyNameIsCutWithoutMisreadingTheRules)
{
    const std::u16string longName(200, u'K');
    ZoneWriter w;
    // The header states all 200 units. The reader must step over all of them even though it keeps
    // fewer, or the rule's bias would not come out as 330.
    w.Header(2, longName, 1).Rule(pst::kRuleInForce, 330);
    pst::ZoneDefinition definition;
    std::string why;
    ASSERT_EQ(pst::ReadZoneDefinition(w.bytes.data(), w.bytes.size(), definition, why), S_OK) << why;
    EXPECT_EQ(definition.keyName.size(), pst::kZoneKeyNameUnits - 1);
    ASSERT_EQ(definition.rules.size(), 1u);
    EXPECT_EQ(definition.rules[0].zone.Bias, 330);
    EXPECT_EQ(std::u16string(definition.rules[0].zone.StandardName).size(), 31u);
}

TEST(ZoneStructures, BrokenDefinitionsAreRefused)
{
    // Each buffer has one fault: the header's major, a rule's major, a last byte missing, and
    // 60000 rules announced with none following.
    ZoneWriter majorOne, badRule, cut, manyRules;
    majorOne.Header(1, u"Zone", 1).Rule(pst::kRuleInForce, 0);
    badRule.Header(2, u"Zone", 1).Rule(pst::kRuleInForce, 0, 1);
    cut.Header(2, u"Zone", 1).Rule(pst::kRuleInForce, 0);
    cut.bytes.resize(cut.bytes.size() - 1);
    manyRules.Header(2, u"Zone", 60000);
    for (auto* w : {&majorOne, &badRule, &cut, &manyRules}) {
        pst::ZoneDefinition definition;
        std::string why;
        EXPECT_EQ(pst::ReadZoneDefinition(w->bytes.data(), w->bytes.size(), definition, why), QRVN_E_INVALID_DATA);
        EXPECT_FALSE(why.empty());
    }
}
