/*
 * Moves the header and footer texts between memory, a fixed record of the data file and the
 * profile. Load passes the record's stream to ParseRecord, which accepts older layouts too, while
 * Save writes the one layout that BuildRecord produces. The two must change together, because
 * fields are found by position alone.
 */
#include "legacy/SharedFiles/CPrintingSettings.h"

#include "legacy/SharedFiles/ArchiveStrings.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/OldProfile.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "legacy/SharedFiles/SettingsLoad.h"
#include "legacy/SharedFiles/SettingsRecord.h"

namespace pvra {

namespace {
// Both lists follow the order of styles and texts, since LoadFromProfile pairs them by index:
// style 2, text 4 comes from key FC in section Printing\Week.
const char16_t* const kStyleNames[] = {u"Day", u"MDay", u"Week", u"Month", u"Year", u"List", u"Details", u"Memo"};
const char16_t* const kTextKeys[] = {u"HL", u"HC", u"HR", u"FL", u"FC", u"FR"};
} // namespace

std::vector<BYTE> CPrintingSettings::BuildRecord() const
{
    CByteStream stream;
    BeginSettingsRecord(stream, kMagic, 0x60000);
    stream.WriteInt32(kStyleCount);
    for (const auto& style : styles) {
        for (const auto& text : style.texts)
            WriteArchiveString(stream, text);
        stream.WriteZeros(32);
    }
    stream.WriteZeros(256);
    stream.WriteInt32(kMagic);
    return FinishSettingsRecord(stream);
}

void CPrintingSettings::ParseRecord(CByteStream& stream, DWORD storageVersion)
{
    const bool current = HasCurrentSettingsLayout(storageVersion);
    ReadSettingsEnvelope(stream, kMagic);
    if (stream.ReadInt32() != kStyleCount)
        PV_BAD_RECORD(CArchiveException::badClass);
    for (auto& style : styles) {
        for (auto& text : style.texts)
            text = ReadSettingsText(stream, current ? 0xB0000 : storageVersion);
        stream.SkipBytes(32);
        // Without this skip the next style's texts would be read from the wrong place.
        if (!current && storageVersion < 0x60000)
            stream.SkipBytes(20);
    }
    // Older layouts end after the last style, so nothing more may be read from them.
    if (current) {
        stream.SkipBytes(256);
        ExpectMarker(stream, kMagic);
    }
}

HRESULT CPrintingSettings::Load(CDbManager& manager)
{
    // Cleared first so that no text of an earlier load survives; an empty record is then filled
    // with these blank texts.
    styles = {};
    bool empty = false;
    HRESULT hr = LoadSettingsRecord(manager, CDbManager::kPrintStylesRecord, empty,
                                    [&](CByteStream& stream) { ParseRecord(stream, manager.GetFormatVersion()); });
    if (SUCCEEDED(hr) && empty)
        return Save(manager);
    return hr;
}

void CPrintingSettings::LoadFromProfile()
{
    for (int i = 0; i < kStyleCount; ++i) {
        CString section = CString(u"Printing\\") + kStyleNames[i];
        for (int t = 0; t < 6; ++t)
            styles[size_t(i)].texts[size_t(t)] = GetProfileString(section.GetString(), kTextKeys[t]);
    }
}

HRESULT CPrintingSettings::Save(CDbManager& manager)
{
    std::vector<BYTE> image = BuildRecord();
    return manager.WriteFixed(CDbManager::kPrintStylesRecord, image);
}

} // namespace pvra
