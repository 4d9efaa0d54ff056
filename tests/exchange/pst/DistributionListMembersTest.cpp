/*
 * Checks how one-off entry identifiers become distribution list members, first on byte arrays
 * built here and then on a real data file. OneOff assembles an identifier from three texts, and
 * the table test derives damaged variants from a valid one. The second test walks the fixture's
 * folders recursively, finds the list by its message class and resolves named properties through
 * the file's name map before it compares the members in order.
 */
#include "exchange/pst/DistributionListMembers.h"
#include "exchange/pst/PstReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// These sixteen bytes fill offsets 4 to 19 of the identifier. The parser's verdict depends on
// them: the wrapped case below changes only the first and is no longer accepted.
const std::vector<uint8_t> kOneOffProvider = {0x81, 0x2B, 0x1F, 0xA4, 0xBE, 0xA3, 0x10, 0x19,
                                              0x9D, 0x6E, 0x00, 0xDD, 0x01, 0x0F, 0x54, 0x02};

// A one-off entry identifier of the three texts, UTF-16LE or 8-bit.
std::vector<uint8_t> OneOff(const std::u16string& name, const std::u16string& type, const std::u16string& address,
                            bool unicode)
{
    std::vector<uint8_t> bytes(4, 0);
    bytes.insert(bytes.end(), kOneOffProvider.begin(), kOneOffProvider.end());
    // The last of these four bytes says how the texts are stored: 0x80 for UTF-16, 0 for 8-bit.
    // They complete a header of 4 + 16 + 4 = 24 bytes, so the first text starts at offset 24.
    bytes.insert(bytes.end(), {0, 0, 0x01, uint8_t(unicode ? 0x80 : 0x00)});
    for (const std::u16string& text : {name, type, address}) {
        for (char16_t c : text) {
            bytes.push_back(uint8_t(c));
            if (unicode)
                bytes.push_back(uint8_t(c >> 8));
        }
        // The terminator is as wide as a character, so an empty text consists of its terminator
        // alone.
        bytes.insert(bytes.end(), unicode ? 2 : 1, 0);
    }
    return bytes;
}

} // namespace

TEST(DistributionListMembers, OneOffEntryIdsNameTheirMembersAndOtherIdentifiersNone)
{
    const std::vector<uint8_t> unicode = OneOff(u"Jörg Ähnlich", u"SMTP", u"joerg@example.org", true);
    std::vector<uint8_t> wrapped = unicode;
    wrapped[4] = 0xC0;   // another provider: a wrapped entry identifier of a contact
    std::vector<uint8_t> cut = unicode;
    cut.resize(cut.size() - 2);   // the address loses its closing zero
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool parsed;
        std::u16string name, type, address;
    } cases[] = {
        {"UTF-16 texts", unicode, true, u"Jörg Ähnlich", u"SMTP", u"joerg@example.org"},
        {"8-bit texts", OneOff(u"Ann", u"SMTP", u"ann@example.org", false), true, u"Ann", u"SMTP", u"ann@example.org"},
        {"empty name", OneOff(u"", u"SMTP", u"x@example.org", true), true, u"", u"SMTP", u"x@example.org"},
        {"wrapped identifier", wrapped, false, u"", u"", u""},
        {"cut texts", cut, false, u"", u"", u""},
        {"shorter than the header", std::vector<uint8_t>(unicode.begin(), unicode.begin() + 20), false, u"", u"", u""},
    };
    for (const auto& c : cases) {
        pst::ListMember member;
        EXPECT_EQ(pst::ParseOneOffEntryId(c.bytes, member), c.parsed) << c.what;
        // A refused identifier has to leave all three texts empty, so that nothing half read, such
        // as the intact name of the cut case, reaches the member.
        EXPECT_TRUE(member.displayName == c.name && member.addressType == c.type && member.address == c.address)
            << c.what;
    }
    // Identifiers that do not parse are left out without failing the rest: of these four, the
    // first and the last remain.
    EXPECT_EQ(pst::ReadOneOffMembers({unicode, wrapped, cut, OneOff(u"Ann", u"SMTP", u"ann@example.org", true)}).size(),
              2u);
    EXPECT_TRUE(pst::IsDistributionListClass(u"IPM.DistList"));
    EXPECT_TRUE(pst::IsDistributionListClass(u"IPM.DistList.Custom"));
    // A subclass must follow a dot, so comparing the prefix alone would not be enough.
    EXPECT_FALSE(pst::IsDistributionListClass(u"IPM.DistListX"));
    EXPECT_FALSE(pst::IsDistributionListClass(u"IPM.Contact"));
}

// The list Outlook wrote: a contact of the store and two addresses typed in, all three in the one-off list.
TEST(DistributionListMembers, TheRealListNamesItsThreeMembers)
{
    const auto file = pst::OpenPstFile(CString((std::string(QRVN_PST_FIXTURES) + "/dist-list.pst").c_str()));
    std::vector<pst::ListMember> members;
    size_t wrappedOrOneOff = 0;
    // A std::function, because the lambda has to call itself through the captured reference.
    std::function<void(const pst::IPstFolder&)> walk = [&](const pst::IPstFolder& folder) {
        for (size_t i = 0; i < folder.MessageCount(); ++i) {
            const auto message = folder.Message(i);
            const pst::IPstPropertyBag& properties = message->Properties();
            if (!properties.Has(0x001A) || !pst::IsDistributionListClass(properties.ReadString(0x001A)))
                continue;
            for (uint16_t id : properties.PropertyIds()) {
                // Ids from 0x8000 up are assigned per file, so they can only be recognised by what
                // the name map says about them.
                if (id < 0x8000)
                    continue;
                const pst::NamedProperty named = file->NameMap().Lookup(id);
                if (named.isString)
                    continue;
                if (named.id == pst::kLidDistributionListOneOffMembers)
                    members = pst::ReadOneOffMembers(properties.ReadMultiBinary(id));
                if (named.id == pst::kLidDistributionListMembers)
                    wrappedOrOneOff = properties.ReadMultiBinary(id).size();
            }
        }
        for (size_t i = 0; i < folder.SubfolderCount(); ++i)
            walk(*folder.Subfolder(i));
    };
    walk(*file->RootFolder());
    // This has to stop the test on a mismatch, since the loop below uses the member index on an
    // array of three rows.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(wrappedOrOneOff, 3u);
    const std::u16string expected[][2] = {{u"contact name 1", u"contact1@rjohnson.id.au"},
                                          {u"dist name 1", u"dist1@rjohnson.id.au"},
                                          {u"dist name 2", u"dist2@rjohnson.id.au"}};
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_TRUE(members[i].displayName == expected[i][0]) << i;
        EXPECT_TRUE(members[i].address == expected[i][1]) << i;
        EXPECT_TRUE(members[i].addressType == u"SMTP") << i;
    }
}
