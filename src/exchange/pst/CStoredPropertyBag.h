// CStoredPropertyBag: a property bag held in memory, each value as its type and its stored bytes (and,
// for multi-valued types, the bytes of each value). The libpff adapter copies an item's properties
// into one; tests and benchmarks fill one from tables. Every read checks presence, type and size.
#pragma once

#include "exchange/pst/LibraryExport.h"
#include "exchange/pst/PstReader.h"

#include <map>

namespace pst {

class QRVN_PST_EXPORT CStoredPropertyBag : public IPstPropertyBag {
public:
    // Stores a value as its bytes; a multi-valued type takes its values instead.
    void Set(uint16_t id, uint16_t type, std::vector<uint8_t> bytes);
    void SetMulti(uint16_t id, uint16_t type, std::vector<std::vector<uint8_t>> values);

    // Typed setters for tables of properties.
    void SetLong(uint16_t id, int32_t value);
    void SetBool(uint16_t id, bool value);
    void SetTime(uint16_t id, uint64_t fileTime);
    void SetUnicode(uint16_t id, const std::u16string& text);
    void SetString8(uint16_t id, const std::string& bytes);
    void SetMultiUnicode(uint16_t id, const std::vector<std::u16string>& texts);
    void SetMultiString8(uint16_t id, const std::vector<std::string>& texts);

    std::vector<uint16_t> PropertyIds() const override;
    bool Has(uint16_t id) const override;
    uint16_t Type(uint16_t id) const override;
    uint64_t ReadFixed(uint16_t id) const override;
    std::vector<uint8_t> ReadBytes(uint16_t id) const override;
    std::u16string ReadString(uint16_t id) const override;
    std::vector<std::string> ReadMultiString8(uint16_t id) const override;
    std::vector<std::u16string> ReadMultiUnicode(uint16_t id) const override;
    std::vector<int32_t> ReadMultiLong(uint16_t id) const override;
    std::vector<std::vector<uint8_t>> ReadMultiBinary(uint16_t id) const override;
    std::unique_ptr<IPstStream> OpenStream(uint16_t id) const override;

private:
    struct StoredValue {
        uint16_t type = 0;
        std::vector<uint8_t> bytes;
        std::vector<std::vector<uint8_t>> values;
    };
    const StoredValue& Value(uint16_t id) const;
    const std::vector<std::vector<uint8_t>>& Multi(uint16_t id, uint16_t type) const;

    std::map<uint16_t, StoredValue> m_values;
};

} // namespace pst
