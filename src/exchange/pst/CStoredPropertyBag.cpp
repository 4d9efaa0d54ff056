/*
 * Keeps properties in an ordered map from id to a type and raw bytes, and decodes those bytes into
 * numbers, strings or streams on request. The typed setters encode their value little-endian and
 * go through Set or SetMulti, which replace whatever the id held. The readers fetch the entry
 * through Value, or through Multi where a list of one exact type is needed, and return copies. An
 * absent id, an unsuitable type or an undecodable size is thrown as CPstError; ReadBytes and
 * OpenStream hand out the single-value bytes without looking at the type.
 */
#include "exchange/pst/CStoredPropertyBag.h"

#include <algorithm>
#include <cstring>

namespace pst {

namespace {

// Strings are stored without a terminator, but a writer may have kept one.
std::u16string Utf16FromBytes(const std::vector<uint8_t>& bytes)
{
    // The division ignores an odd last byte: 5 bytes give 2 units.
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    // Zeros are dropped at the end alone; one inside the text stays.
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    return text;
}

std::vector<uint8_t> Utf16Bytes(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        // Low byte first, as Utf16FromBytes reads it back: U+20AC is stored as AC 20. No
        // terminator is added.
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

// The size may be at most 8, since a shift of 64 bits or more is undefined. Bytes of the value
// beyond the size are cut off.
std::vector<uint8_t> LittleEndian(uint64_t value, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    return bytes;
}

std::string IdText(uint16_t id)
{
    return "property " + std::to_string(id);
}

// A stream over its own copy of the bytes, so it stays readable after the bag changes or is
// destroyed.
class CBytesStream : public IPstStream {
public:
    explicit CBytesStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    size_t Read(uint8_t* buffer, size_t size) override
    {
        // The position never passes the size, so the subtraction cannot wrap. With 3 bytes left a
        // read of 10 gives 3, and the next one gives 0, which is the end.
        const size_t count = std::min(size, m_bytes.size() - m_position);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return count;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

} // namespace

void CStoredPropertyBag::Set(uint16_t id, uint16_t type, std::vector<uint8_t> bytes)
{
    StoredValue& value = m_values[id];
    value.type = type;
    value.bytes = std::move(bytes);
    // An id that held a multi-valued property before would otherwise keep its old list beside the
    // new bytes.
    value.values.clear();
}

void CStoredPropertyBag::SetMulti(uint16_t id, uint16_t type, std::vector<std::vector<uint8_t>> values)
{
    StoredValue& value = m_values[id];
    value.type = type;
    value.bytes.clear();
    value.values = std::move(values);
}

// The cast to unsigned keeps the sign out of the upper half: -1 is stored as FF FF FF FF, and
// ReadFixed gives it back as 0xFFFFFFFF, so the caller narrows it to 32 bits to regain -1.
void CStoredPropertyBag::SetLong(uint16_t id, int32_t value) { Set(id, kTypeLong, LittleEndian(uint32_t(value), 4)); }
// A boolean takes two bytes, so true is 01 00.
void CStoredPropertyBag::SetBool(uint16_t id, bool value) { Set(id, kTypeBoolean, LittleEndian(value ? 1 : 0, 2)); }
void CStoredPropertyBag::SetTime(uint16_t id, uint64_t fileTime) { Set(id, kTypeSystemTime, LittleEndian(fileTime, 8)); }
void CStoredPropertyBag::SetUnicode(uint16_t id, const std::u16string& text) { Set(id, kTypeUnicode, Utf16Bytes(text)); }

void CStoredPropertyBag::SetString8(uint16_t id, const std::string& bytes)
{
    Set(id, kTypeString8, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void CStoredPropertyBag::SetMultiUnicode(uint16_t id, const std::vector<std::u16string>& texts)
{
    std::vector<std::vector<uint8_t>> values;
    for (const auto& text : texts)
        values.push_back(Utf16Bytes(text));
    SetMulti(id, kTypeMultiUnicode, std::move(values));
}

void CStoredPropertyBag::SetMultiString8(uint16_t id, const std::vector<std::string>& texts)
{
    std::vector<std::vector<uint8_t>> values;
    for (const auto& text : texts)
        values.emplace_back(text.begin(), text.end());
    SetMulti(id, kTypeMultiString8, std::move(values));
}

// The map is ordered, so the ids come out ascending, whatever the order they were set in.
std::vector<uint16_t> CStoredPropertyBag::PropertyIds() const
{
    std::vector<uint16_t> ids;
    for (const auto& entry : m_values)
        ids.push_back(entry.first);
    return ids;
}

bool CStoredPropertyBag::Has(uint16_t id) const { return m_values.count(id) != 0; }
uint16_t CStoredPropertyBag::Type(uint16_t id) const { return Value(id).type; }

// Judges by the stored size and not by the type, and returns the bytes zero-extended to 64 bits:
// 34 12 gives 0x1234. A multi-valued entry has no single bytes and so throws here.
uint64_t CStoredPropertyBag::ReadFixed(uint16_t id) const
{
    const StoredValue& value = Value(id);
    const size_t size = value.bytes.size();
    if (size != 1 && size != 2 && size != 4 && size != 8)
        throw CPstError(IdText(id) + " is not a fixed value", "type_error");
    uint64_t number = 0;
    for (size_t i = 0; i < size; ++i)
        number |= uint64_t(value.bytes[i]) << (8 * i);
    return number;
}

std::vector<uint8_t> CStoredPropertyBag::ReadBytes(uint16_t id) const { return Value(id).bytes; }

std::u16string CStoredPropertyBag::ReadString(uint16_t id) const
{
    const StoredValue& value = Value(id);
    if (value.type == kTypeUnicode)
        return Utf16FromBytes(value.bytes);
    if (value.type != kTypeString8)
        throw CPstError(IdText(id) + " is not a string", "type_error");
    // 8-bit strings widened byte by byte: the import converts them from the code page where it must.
    std::u16string text(value.bytes.begin(), value.bytes.end());
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    return text;
}

std::vector<std::string> CStoredPropertyBag::ReadMultiString8(uint16_t id) const
{
    std::vector<std::string> texts;
    for (const auto& bytes : Multi(id, kTypeMultiString8)) {
        std::string text(bytes.begin(), bytes.end());
        // The bytes stay in their code page; zeros at the end go, as in ReadString.
        while (!text.empty() && text.back() == 0)
            text.pop_back();
        texts.push_back(std::move(text));
    }
    return texts;
}

std::vector<std::u16string> CStoredPropertyBag::ReadMultiUnicode(uint16_t id) const
{
    std::vector<std::u16string> texts;
    for (const auto& bytes : Multi(id, kTypeMultiUnicode))
        texts.push_back(Utf16FromBytes(bytes));
    return texts;
}

std::vector<int32_t> CStoredPropertyBag::ReadMultiLong(uint16_t id) const
{
    std::vector<int32_t> numbers;
    for (const auto& bytes : Multi(id, kTypeMultiLong)) {
        // One value of a wrong size refuses the whole list, so no partial list is returned.
        if (bytes.size() != 4)
            throw CPstError(IdText(id) + " has a value of another size", "type_error");
        numbers.push_back(int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                  uint32_t(bytes[3]) << 24));
    }
    return numbers;
}

std::vector<std::vector<uint8_t>> CStoredPropertyBag::ReadMultiBinary(uint16_t id) const
{
    return Multi(id, kTypeMultiBinary);
}

std::unique_ptr<IPstStream> CStoredPropertyBag::OpenStream(uint16_t id) const
{
    return std::make_unique<CBytesStream>(Value(id).bytes);
}

const CStoredPropertyBag::StoredValue& CStoredPropertyBag::Value(uint16_t id) const
{
    const auto found = m_values.find(id);
    if (found == m_values.end())
        throw CPstError(IdText(id) + " is absent", "key_not_found");
    return found->second;
}

// The reference points into the map and holds until the id is set again or the bag is destroyed.
// The type must match exactly, so an 8-bit list is not read as a Unicode one.
const std::vector<std::vector<uint8_t>>& CStoredPropertyBag::Multi(uint16_t id, uint16_t type) const
{
    const StoredValue& value = Value(id);
    if (value.type != type)
        throw CPstError(IdText(id) + " has another type", "type_error");
    return value.values;
}

} // namespace pst
