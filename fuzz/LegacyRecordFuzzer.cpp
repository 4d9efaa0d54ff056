// Fuzzes the older product's record readers: the first byte chooses the format version and whether
// the record is an event, a task or a settings record (categories, item types, locations, print
// styles, web settings); the rest is the record as it stands deciphered in a file. A reader either
// throws the archive's exception or gives an object whose current-form record reads back.
#include "fuzz/FuzzInput.h"
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CCategoryMan.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLocationMan.h"
#include "legacy/SharedFiles/CPrintingSettings.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/CWebSettings.h"
#include "platform/base/Exceptions.h"

#include <vector>

namespace {

constexpr DWORD kVersions[] = {0x10001, 0x10004, 0x20005, 0x50000, 0x60000, 0x70000, 0xB0000};

template <typename Read>
bool Reads(const std::vector<uint8_t>& bytes, Read read)
{
    try {
        pvra::CByteStream stream;
        stream.Attach(bytes.data(), bytes.size());
        read(stream);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

template <typename Settings>
void RoundTrip(const std::vector<uint8_t>& bytes, DWORD version)
{
    Settings settings;
    if (!Reads(bytes, [&](pvra::CByteStream& s) { settings.ParseRecord(s, version); }))
        return;
    std::vector<BYTE> written = settings.BuildRecord();
    Settings again;
    FUZZ_CHECK(Reads(written, [&](pvra::CByteStream& s) { again.ParseRecord(s, 0xB0000); }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.TakeByte();
    const DWORD version = kVersions[choice % 7];
    const std::vector<uint8_t> bytes = input.TakeRest();
    switch ((choice / 7) % 7) {
    case 0: {
        pvra::CEventObj event(16);
        if (Reads(bytes, [&](pvra::CByteStream& s) {
                version == 0xB0000 ? event.DeserializeCurrent(s) : event.Deserialize(s, version);
            })) {
            pvra::CByteStream out;
            event.Serialize(out);
            std::vector<uint8_t> written(out.GetData(), out.GetData() + out.GetWrittenLength());
            pvra::CEventObj again(16);
            FUZZ_CHECK(Reads(written, [&](pvra::CByteStream& s) { again.DeserializeCurrent(s); }));
        }
        break;
    }
    case 1: {
        pvra::CTaskObj task(0x100010);
        if (Reads(bytes, [&](pvra::CByteStream& s) { task.Read(s, version); })) {
            pvra::CByteStream out;
            task.Write(out);
            std::vector<uint8_t> written(out.GetData(), out.GetData() + out.GetWrittenLength());
            pvra::CTaskObj again(0x100010);
            FUZZ_CHECK(Reads(written, [&](pvra::CByteStream& s) { again.ReadCurrent(s); }));
        }
        break;
    }
    case 2: RoundTrip<pvra::CCategoryMan>(bytes, version); break;
    case 3: RoundTrip<pvra::CItemTypeMan>(bytes, version); break;
    case 4: RoundTrip<pvra::CLocationMan>(bytes, version); break;
    case 5: RoundTrip<pvra::CPrintingSettings>(bytes, version); break;
    default: RoundTrip<pvra::CWebSettings>(bytes, version); break;
    }
    return 0;
}
