/*
 * Loads the location list from its settings record, keeps it sorted by text while entries come in,
 * and writes it back in the current layout. Load and Save connect ParseRecord and BuildRecord to
 * the manager. Both parsing and outside callers insert through Add, whose search by halving relies
 * on the order that earlier calls left.
 */
#include "legacy/SharedFiles/CLocationMan.h"

#include "legacy/SharedFiles/ArchiveStrings.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "legacy/SharedFiles/SettingsLoad.h"
#include "legacy/SharedFiles/SettingsRecord.h"

#include <algorithm>

namespace pvra {

namespace {
constexpr DWORD kLocationsEnd = 0x0F4C4F43, kLocationEntry = 0x014C4F43, kLocationEntryEnd = 0x024C4F43, kOldLocationEntry = 0x01434154;
}

void CLocationMan::Add(const CLocationObj& entry)
{
    // After the last entry that does not sort after it, found by halving.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                                     [](const CLocationObj& a, const CLocationObj& b) { return a.text < b.text; });
    m_entries.insert(at, entry);
}

std::vector<BYTE> CLocationMan::BuildRecord() const
{
    CByteStream stream;
    BeginSettingsRecord(stream, kMagic, 0x60000);
    stream.WriteInt32(DWORD(m_entries.size()));
    for (const auto& entry : m_entries) {
        stream.WriteInt32(kLocationEntry);
        stream.WriteInt32(DWORD(entry.value));
        WriteArchiveString(stream, entry.text);
        // Stands for the 64 bytes which ParseRecord skips behind each text.
        stream.WriteZeros(64);
        stream.WriteInt32(kLocationEntryEnd);
    }
    stream.WriteZeros(202);
    stream.WriteInt32(kLocationsEnd);
    return FinishSettingsRecord(stream);
}

void CLocationMan::ParseRecord(CByteStream& stream, DWORD storageVersion)
{
    // Two separate tests steer the parsing: the layout test decides how texts are read and whether
    // there is a closing part, while the plain comparison with 0x60000 decides which entry markers
    // are expected.
    const bool current = HasCurrentSettingsLayout(storageVersion);
    ReadSettingsEnvelope(stream, kMagic);
    DWORD count = stream.ReadInt32();
    for (DWORD i = 0; i < count; ++i) {
        ExpectMarker(stream, storageVersion < 0x60000 ? kOldLocationEntry : kLocationEntry);
        CLocationObj entry;
        entry.value = int32_t(stream.ReadInt32());
        // In the current layout the texts are read as version 0xB0000, whatever number the storage
        // gives.
        entry.text = current ? ReadSettingsText(stream, 0xB0000) : ReadSettingsText(stream, storageVersion);
        stream.SkipBytes(64);
        if (storageVersion < 0x60000)
            stream.SkipBytes(20);
        else
            ExpectMarker(stream, kLocationEntryEnd);
        // A record whose entries are out of order is sorted here as it is read.
        Add(entry);
    }
    if (current) {
        stream.SkipBytes(202);
        ExpectMarker(stream, kLocationsEnd);
    }
}

HRESULT CLocationMan::Load(CDbManager& manager)
{
    RemoveAll();
    bool empty = false;
    HRESULT hr = LoadSettingsRecord(manager, CDbManager::kLocationsRecord, empty,
                                    [&](CByteStream& stream) { ParseRecord(stream, manager.GetFormatVersion()); });
    // The list is empty at this point, so a valid record without entries is written, and the
    // result of that write becomes the result of loading.
    if (SUCCEEDED(hr) && empty)
        return Save(manager);
    return hr;
}

HRESULT CLocationMan::Save(CDbManager& manager)
{
    std::vector<BYTE> image = BuildRecord();
    return manager.WriteFixed(CDbManager::kLocationsRecord, image);
}

} // namespace pvra
