#include "legacy/SharedFiles/CCategoryMan.h"

#include "legacy/SharedFiles/ArchiveStrings.h"
#include "legacy/SharedFiles/CBaseObj.h"
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "legacy/SharedFiles/SettingsLoad.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <new>
#include <vector>

namespace pvra {

namespace {

constexpr DWORD kRecordMarker = 0xFF505C54, kRecordEnd = 0x0F505C54;
constexpr DWORD kEntryMarker = 0x01434154, kEntryEnd = 0x02434154;
// The fewest bytes an entry of each form takes: marker, value, a name's count, the fixed bytes after it
// (and the end marker); the oldest form's name alone can be one byte.
constexpr size_t kCurrentEntryBytes = 4 + 4 + 1 + 64 + 4;
constexpr size_t kMiddleEntryBytes = 4 + 4 + 1 + 84;
constexpr size_t kOldestEntryBytes = 1;

// A count the rest of the record cannot hold is damage: refused before a single entry is read.
void ExpectRoomFor(const CByteStream& stream, DWORD count, size_t entryBytes)
{
    if (count > stream.GetRemaining() / entryBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

bool NameBefore(const CCategoryObj& a, const CCategoryObj& b)
{
    return a.name < b.name;
}

} // namespace

CCategoryObj::CCategoryObj(const CString& text)
{
    SetName(text);
}

void CCategoryObj::SetName(const CString& text)
{
    name = text;
    categoryId = TextCrc(text);
}

void CCategoryMan::AddSorted(const CCategoryObj& category)
{
    m_categories.insert(std::upper_bound(m_categories.begin(), m_categories.end(), category, NameBefore), category);
}

std::vector<BYTE> CCategoryMan::BuildRecord() const
{
    CByteStream stream;
    for (DWORD word : {kRecordMarker, 0u, 12u, kRecordMarker, 0u, 0x60000u, DWORD(m_categories.size())})
        stream.WriteInt32(word);
    for (const auto& category : m_categories) {
        stream.WriteInt32(kEntryMarker);
        stream.WriteInt32(category.categoryValue);
        WriteArchiveString(stream, category.name);
        stream.WriteZeros(64);
        stream.WriteInt32(kEntryEnd);
    }
    stream.WriteZeros(202);
    stream.WriteInt32(kRecordEnd);
    stream.WriteZeros((16 - (stream.GetWrittenLength() - 12) % 16) % 16);
    std::vector<BYTE> image(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
    Put32(image.data() + 4, DWORD(image.size()));
    Put32(image.data() + 16, DWORD(image.size()));
    return image;
}

void CCategoryMan::ParseRecord(CByteStream& stream, DWORD version)
{
    ExpectMarker(stream, kRecordMarker);
    stream.ReadInt32();
    stream.ReadInt32();
    ExpectMarker(stream, kRecordMarker);
    stream.ReadInt32();
    const bool current = version > 0xAFFFF || version == 0x60000 || version == 0x70000;
    // The entries are read whole, then sorted once: a damaged record of one-byte names inserted one by
    // one into a sorted list took minutes. The sort is stable, so equal names keep the record's order
    // as inserting each before the first greater name did. Nothing is taken from a record that breaks.
    std::vector<CCategoryObj> read;
    if (current) {
        stream.ReadInt32(); // block version
        DWORD count = stream.ReadInt32();
        ExpectRoomFor(stream, count, kCurrentEntryBytes);
        read.reserve(count);
        for (DWORD i = 0; i < count; ++i) {
            ExpectMarker(stream, kEntryMarker);
            CCategoryObj category;
            category.categoryValue = stream.ReadInt32();
            category.SetName(ReadArchiveString(stream));
            stream.SkipBytes(64);
            ExpectMarker(stream, kEntryEnd);
            read.push_back(std::move(category));
        }
        stream.SkipBytes(202);
        ExpectMarker(stream, kRecordEnd);
    } else if (version == 0x20005 || version == 0x50000) {
        stream.ReadInt32();
        DWORD count = stream.ReadInt32();
        ExpectRoomFor(stream, count, kMiddleEntryBytes);
        read.reserve(count);
        for (DWORD i = 0; i < count; ++i) {
            ExpectMarker(stream, kEntryMarker);
            CCategoryObj category;
            category.categoryValue = stream.ReadInt32();
            category.SetName(ReadArchiveStringNarrow(stream));
            stream.SkipBytes(84);
            read.push_back(std::move(category));
        }
    } else {
        DWORD count = stream.ReadInt32();
        ExpectRoomFor(stream, count, kOldestEntryBytes);
        read.reserve(count);
        for (DWORD i = 0; i < count; ++i)
            read.emplace_back(ReadArchiveStringNarrow(stream));
        std::stable_sort(read.begin(), read.end(), NameBefore);
        stream.SkipBytes(4);
        DWORD values = stream.ReadInt32();
        // The values go to the sorted list by position, as the older product read them.
        for (DWORD i = 0; i < values; ++i) {
            DWORD value = stream.ReadInt32();
            if (i < read.size())
                read[i].categoryValue = value;
        }
    }
    std::stable_sort(read.begin(), read.end(), NameBefore);
    for (CCategoryObj& category : read)
        m_categories.insert(std::upper_bound(m_categories.begin(), m_categories.end(), category, NameBefore),
                            std::move(category));
}

HRESULT CCategoryMan::Load(CDbManager& manager)
{
    RemoveAll();
    bool empty = false;
    HRESULT hr = LoadSettingsRecord(manager, CDbManager::kCategoriesRecord, empty,
                                    [&](CByteStream& stream) { ParseRecord(stream, manager.GetFormatVersion()); });
    if (SUCCEEDED(hr) && empty)
        return CreateDefaults(manager);
    return hr;
}

HRESULT CCategoryMan::Save(CDbManager& manager)
{
    std::vector<BYTE> image;
    try {
        image = BuildRecord();
    } catch (CException* e) {
        e->Delete();
        return PV_LOG_CODE(1);
    }
    return manager.WriteFixed(CDbManager::kCategoriesRecord, image);
}

HRESULT CCategoryMan::CreateDefaults(CDbManager& manager)
{
    RemoveAll();
    CString names(kDefaultNames);
    int start = 0;
    while (start <= names.GetLength()) {
        int comma = names.Find(u',', start);
        CString piece = names.Mid(start, (comma < 0 ? names.GetLength() : comma) - start);
        piece.Trim();
        if (!piece.IsEmpty())
            m_categories.emplace_back(piece);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return Save(manager);
}

} // namespace pvra
