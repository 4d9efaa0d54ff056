// Fuzzes the readers of Outlook's zone records: the first byte chooses the old zone record or a zone
// definition. Whatever the bytes, reading ends with 0 or its error code; a definition read keeps its
// key name within the program's limit, holds no rule past the one in force, and every zone name it
// gives is terminated.
#include "core/log/ResultCodesProgram.h"
#include "exchange/pst/ZoneStructures.h"
#include "fuzz/FuzzInput.h"


#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool definition = (input.TakeByte() & 1) != 0;
    const std::vector<uint8_t> bytes = input.TakeRest();
    if (!definition) {
        TIME_ZONE_INFORMATION zone;
        const HRESULT read = pst::ReadZoneStruct(bytes.data(), bytes.size(), zone);
        FUZZ_CHECK(read == S_OK || read == QRVN_E_INVALID_DATA);
        return 0;
    }
    pst::ZoneDefinition read;
    std::string why;
    const HRESULT result = pst::ReadZoneDefinition(bytes.data(), bytes.size(), read, why);
    FUZZ_CHECK(result == S_OK || result == QRVN_E_INVALID_DATA);
    if (result != S_OK)
        return 0;
    FUZZ_CHECK(read.keyName.size() < pst::kZoneKeyNameUnits);
    for (size_t i = 0; i < read.rules.size(); ++i) {
        FUZZ_CHECK(read.rules[i].zone.StandardName[31] == 0);
        FUZZ_CHECK(i + 1 == read.rules.size() || (read.rules[i].flags & pst::kRuleInForce) == 0);
    }
    return 0;
}
