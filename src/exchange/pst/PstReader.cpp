/*
 * Resolves a property id to its property set and its number or name.
 */
#include "exchange/pst/PstReader.h"

namespace pst {

const std::array<uint8_t, 16> kPsMapi = {0x28, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

NamedProperty LookupNamedProperty(const std::map<uint16_t, NamedProperty>& names, uint16_t id)
{
    // 0x7FFF is answered here without the map; 0x8000 is the first id that must be in it, or the
    // look-up throws.
    if (id < 0x8000) {
        NamedProperty named;
        named.guid = kPsMapi;
        named.id = id;
        return named;
    }
    const auto found = names.find(id);
    if (found == names.end())
        throw CPstError("named property " + std::to_string(id) + " is unknown", "key_not_found");
    return found->second;
}

} // namespace pst
