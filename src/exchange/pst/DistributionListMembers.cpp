#include "exchange/pst/DistributionListMembers.h"

#include <array>
#include <cstring>

namespace pst {

namespace {

// The provider UID that marks a one-off entry identifier.
constexpr std::array<uint8_t, 16> kOneOffProvider = {0x81, 0x2B, 0x1F, 0xA4, 0xBE, 0xA3, 0x10, 0x19,
                                                     0x9D, 0x6E, 0x00, 0xDD, 0x01, 0x0F, 0x54, 0x02};
// Flags (4), provider UID (16), version (2) and the 16-bit flags (2) before the texts.
constexpr size_t kTextsOffset = 24;
// The flag of the texts' encoding: set for UTF-16LE, clear for 8-bit.
constexpr uint16_t kUnicodeTexts = 0x8000;

// Reads one zero-ended text at offset and moves past it; false when the bytes end first.
bool ReadText(const std::vector<uint8_t>& bytes, size_t& offset, bool unicode, std::u16string& text)
{
    text.clear();
    const size_t unit = unicode ? 2 : 1;
    for (; offset + unit <= bytes.size(); offset += unit) {
        const char16_t c = unicode ? char16_t(bytes[offset] | bytes[offset + 1] << 8) : char16_t(bytes[offset]);
        if (c == 0) {
            offset += unit;
            return true;
        }
        text.push_back(c);
    }
    return false;
}

} // namespace

bool IsDistributionListClass(const std::u16string& messageClass)
{
    const std::u16string name = u"IPM.DistList";
    return messageClass == name || messageClass.rfind(name + u".", 0) == 0;
}

bool ParseOneOffEntryId(const std::vector<uint8_t>& entryId, ListMember& member)
{
    if (entryId.size() < kTextsOffset || std::memcmp(entryId.data() + 4, kOneOffProvider.data(), 16) != 0)
        return false;
    const uint16_t flags = uint16_t(entryId[22] | entryId[23] << 8);
    const bool unicode = (flags & kUnicodeTexts) != 0;
    size_t offset = kTextsOffset;
    ListMember read;
    if (!ReadText(entryId, offset, unicode, read.displayName) || !ReadText(entryId, offset, unicode, read.addressType) ||
        !ReadText(entryId, offset, unicode, read.address))
        return false;
    member = read;
    return true;
}

std::vector<ListMember> ReadOneOffMembers(const std::vector<std::vector<uint8_t>>& values)
{
    std::vector<ListMember> members;
    for (const std::vector<uint8_t>& value : values) {
        ListMember member;
        if (ParseOneOffEntryId(value, member))
            members.push_back(member);
    }
    return members;
}

} // namespace pst
