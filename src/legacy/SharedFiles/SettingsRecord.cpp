/*
 * Writes and checks the envelope around settings records and reads their texts. A writer calls
 * BeginSettingsRecord, adds the body and ends with FinishSettingsRecord, which can fill in the
 * lengths only then.
 */
#include "legacy/SharedFiles/SettingsRecord.h"

#include "legacy/SharedFiles/ArchiveStrings.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "platform/base/LegacyCodePage.h"

namespace pvra {

void BeginSettingsRecord(CByteStream& stream, DWORD magic, DWORD innerVersion)
{
    for (DWORD word : {magic, 0u, 12u, magic, 0u, innerVersion})
        stream.WriteInt32(word);
}

std::vector<BYTE> FinishSettingsRecord(CByteStream& stream)
{
    // An empty body makes 24 bytes; 24 - 12 leaves 12, so 4 zeros follow and the length becomes
    // 28.
    stream.WriteZeros((16 - (stream.GetWrittenLength() - 12) % 16) % 16);
    std::vector<BYTE> image(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
    // Offsets 4 and 16 are the two words written as 0 at the start, so the record must begin the
    // stream.
    Put32(image.data() + 4, DWORD(image.size()));
    Put32(image.data() + 16, DWORD(image.size()));
    return image;
}

DWORD ReadSettingsEnvelope(CByteStream& stream, DWORD magic)
{
    ExpectMarker(stream, magic);
    stream.ReadInt32();
    stream.ReadInt32();
    ExpectMarker(stream, magic);
    stream.ReadInt32();
    return stream.ReadInt32();
}

CString ReadSettingsText(CByteStream& stream, DWORD storageVersion)
{
    CString text;
    // Only peeks at the wide-text prefix; the cursor stays put for the reader chosen.
    if (stream.GetRemaining() >= 3 && stream.m_pCursor[0] == 0xFF && stream.m_pCursor[1] == 0xFE &&
        stream.m_pCursor[2] == 0xFF)
        text = ReadArchiveString(stream);
    else
        return ReadArchiveStringNarrow(stream);
    if (storageVersion <= 0x5FFFF) {
        std::string bytes;
        platform::WideToLegacyBytes(std::u16string_view(text.GetString(), size_t(text.GetLength())), bytes);
        std::u16string wide = platform::LegacyBytesToWide(bytes);
        text = CString(wide.data(), int(wide.size()));
    }
    return text;
}

bool HasCurrentSettingsLayout(DWORD storageVersion)
{
    // Not a plain threshold: 0x80000 to 0xAFFFF give false.
    return storageVersion > 0xAFFFF || storageVersion == 0x60000 || storageVersion == 0x70000;
}

} // namespace pvra
