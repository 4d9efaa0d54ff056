/*
 * Reads the item-type record of each format version into one in-memory form and writes that form
 * back in the current layout only, so an older record changes its format when it is saved. Load
 * clears the lists and hands ParseRecord to the settings loader; Save sends the image from
 * BuildRecord to the manager. The version number goes down through the readers, which choose by it
 * between narrow and current texts, and between plain padding and end markers. Readers and writers
 * must keep the same field order, since most fields carry no tag.
 */
#include "legacy/SharedFiles/CItemTypeMan.h"

#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/ArchiveStrings.h"
#include "legacy/SharedFiles/CBaseObj.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "legacy/SharedFiles/SettingsLoad.h"
#include "platform/base/LegacyCodePage.h"

#include <cstring>

namespace pvra {

namespace {

constexpr DWORD kItemTypesEnd = 0x0f505954, kTypeMarker = 0x01505954, kTypeEnd = 0x02505954;
constexpr DWORD kFilterMarker = 0x014c4946, kFilterEnd = 0x024c4946;
constexpr int kScreenDpi = 96;

CString ReadText(CByteStream& stream, DWORD version)
{
    return version < 0x60000 ? ReadArchiveStringNarrow(stream) : ReadArchiveString(stream);
}

COleDateTimeSpan ReadStatusSpan(CByteStream& stream)
{
    COleDateTimeSpan span;
    // The status is one of three values; any other in a damaged record makes the span invalid (the
    // enumeration cannot hold it, and writing it back would load a value it does not have).
    const DWORD status = stream.ReadInt32();
    span.m_status = status <= DWORD(COleDateTimeSpan::null) ? COleDateTimeSpan::DateTimeSpanStatus(status)
                                                            : COleDateTimeSpan::invalid;
    span.m_span = stream.ReadDate();
    return span;
}

void WriteStatusSpan(CByteStream& stream, const COleDateTimeSpan& span)
{
    stream.WriteInt32(DWORD(span.m_status));
    stream.WriteDate(span.m_span);
}

// Brings either font form to the 92-byte one. The first 28 bytes are the same in both; behind them
// the old form has 32 narrow characters of face name, the current one 32 wide characters.
void ReadFont(CByteStream& stream, CTypeObj& type, DWORD version)
{
    if (version >= 0x60000) {
        stream.Read(type.font.data(), 92);
    } else {
        BYTE narrow[60];
        stream.Read(narrow, sizeof narrow);
        std::memcpy(type.font.data(), narrow, 28);
        // The face name may fill all 32 bytes without a terminator, so its length is bounded.
        std::string face(reinterpret_cast<const char*>(narrow + 28), strnlen(reinterpret_cast<const char*>(narrow + 28), 32));
        // At most 31 units are copied, which leaves the last one zero as the terminator; the array
        // of a new type starts out zeroed.
        std::u16string wide = platform::LegacyBytesToWide(face).substr(0, 31);
        for (size_t i = 0; i < wide.size(); ++i) {
            type.font[28 + 2 * i] = BYTE(wide[i]);
            type.font[29 + 2 * i] = BYTE(wide[i] >> 8);
        }
    }
    int32_t height = int32_t(Get32(type.font.data()));
    // The limit here is 7.0, not 6.0: a 6.0 record already has the wide font but still counts in
    // pixels. Half the dpi is added away from zero to round to the nearest point: 16 pixels give
    // (1152 + 48) / 96 = 12, stored with the opposite sign as -12.
    if (version < 0x70000 && height != 0) {
        // Heights before 7.0 are screen pixels; the current form keeps points.
        int64_t points = (int64_t(height) * 72 + (height > 0 ? kScreenDpi / 2 : -kScreenDpi / 2)) / kScreenDpi;
        Put32(type.font.data(), DWORD(int32_t(-points)));
    }
}

CTypeObj ReadType(CByteStream& stream, DWORD version)
{
    const bool current = version >= 0x60000;
    ExpectMarker(stream, kTypeMarker);
    CTypeObj type;
    type.flags = stream.ReadInt32();
    type.SetName(ReadText(stream, version));
    if (current) {
        DWORD count = stream.ReadInt32();
        // A span takes 12 bytes, four of status and eight of value, so a count the rest of the
        // record cannot hold is refused before the list grows.
        if (count > stream.GetRemaining() / 12)
            PV_BAD_RECORD(CArchiveException::endOfFile);
        for (DWORD i = 0; i < count; ++i)
            type.spans.push_back(ReadStatusSpan(stream));
    } else {
        // Before 6.0 a type has exactly one span and no count in front of it.
        type.spans.push_back(ReadStatusSpan(stream));
    }
    type.valueA = stream.ReadInt32();
    type.valueB = stream.ReadInt32();
    ReadFont(stream, type, version);
    type.word = stream.ReadInt16();
    type.byte1 = stream.ReadInt8();
    type.byte2 = stream.ReadInt8();
    type.text = ReadText(stream, version);
    // The tail has three forms: 20 bytes in version 1.1, 44 and 20 bytes up to 6.0, and from there
    // on 44 bytes and the end marker.
    if (version > 0x10001)
        stream.SkipBytes(44);
    if (!current)
        stream.SkipBytes(20);
    else
        ExpectMarker(stream, kTypeEnd);
    return type;
}

// Must mirror the current branch of ReadType field by field; the 44 zeros are the bytes which that
// branch skips.
void WriteType(CByteStream& stream, const CTypeObj& type)
{
    stream.WriteInt32(kTypeMarker);
    stream.WriteInt32(type.flags);
    WriteArchiveString(stream, type.name);
    stream.WriteInt32(DWORD(type.spans.size()));
    for (const auto& span : type.spans)
        WriteStatusSpan(stream, span);
    stream.WriteInt32(type.valueA);
    stream.WriteInt32(type.valueB);
    stream.Write(type.font.data(), type.font.size());
    stream.WriteInt16(type.word);
    stream.WriteInt8(type.byte1);
    stream.WriteInt8(type.byte2);
    WriteArchiveString(stream, type.text);
    stream.WriteZeros(44);
    stream.WriteInt32(kTypeEnd);
}

std::vector<CString> ReadTextList(CByteStream& stream, DWORD version)
{
    DWORD count = stream.ReadInt32();
    // A text takes at least one byte, so a count above the remaining bytes cannot be true and
    // would only drive a long loop.
    if (count > stream.GetRemaining())
        PV_BAD_RECORD(CArchiveException::endOfFile);
    std::vector<CString> texts;
    for (DWORD i = 0; i < count; ++i)
        texts.push_back(ReadText(stream, version));
    return texts;
}

CFilterObj ReadFilter(CByteStream& stream, DWORD version)
{
    ExpectMarker(stream, kFilterMarker);
    CFilterObj filter;
    filter.value = stream.ReadInt32();
    filter.SetName(ReadText(stream, version));
    filter.first = ReadTextList(stream, version);
    filter.second = ReadTextList(stream, version);
    stream.SkipBytes(40);
    if (version < 0x60000)
        stream.SkipBytes(20);
    else
        ExpectMarker(stream, kFilterEnd);
    return filter;
}

void WriteFilter(CByteStream& stream, const CFilterObj& filter)
{
    stream.WriteInt32(kFilterMarker);
    stream.WriteInt32(filter.value);
    WriteArchiveString(stream, filter.name);
    for (const auto* list : {&filter.first, &filter.second}) {
        stream.WriteInt32(DWORD(list->size()));
        for (const auto& text : *list)
            WriteArchiveString(stream, text);
    }
    stream.WriteZeros(40);
    stream.WriteInt32(kFilterEnd);
}

} // namespace

// The hash is derived from the name, so names are set through here; writing the field directly
// would leave the old hash beside the new name.
void CTypeObj::SetName(const CString& value)
{
    name = value;
    nameHash = TextCrc(value);
}

void CFilterObj::SetName(const CString& value)
{
    name = value;
    nameHash = TextCrc(value);
}

void CItemTypeMan::Clear()
{
    smallIcons = CImageListData();
    largeIcons = CImageListData();
    // A fresh list describes 16-pixel icons, so only the large one needs its size set.
    largeIcons.cx = largeIcons.cy = 32;
    types.clear();
    filters.clear();
    keptText.Empty();
    flag10Index = flag100Index = -1;
}

// Gives the first type whose name is equal, or null. The pointer goes into the types vector and is
// void once that list is cleared or grows.
const CTypeObj* CItemTypeMan::FindByName(const CString& name) const
{
    for (const auto& type : types)
        if (type.name == name)
            return &type;
    return nullptr;
}

void CItemTypeMan::ReadImageList(CByteStream& stream, CImageListData& list)
{
    // A list the reader refuses is tried once more as four-bit colour with a mask, as the common
    // controls read lists written by their older versions.
    const size_t start = stream.Tell();
    try {
        list.Read(stream);
        return;
    } catch (CArchiveException* e) {
        e->Delete();
    }
    if (stream.GetBufferSize() < start + 20)
        PV_BAD_RECORD(CArchiveException::endOfFile);
    // Byte 18 is the low byte of the flags word, behind seven words and the background colour. The
    // change is made in the stream's own buffer, and the cursor goes back to the head so that Read
    // starts again. A second refusal goes on to the caller.
    stream.m_pStart[start + 18] = 5;
    stream.m_pCursor = stream.m_pStart + start;
    list.Read(stream);
}

// The first type with the flag keeps it and later ones lose it; if none has it, the first type
// gets it. With 0x10 on types 2 and 4, type 4 loses it and flag10Index is 2. An empty list leaves
// both indexes at -1. The positions are numbered here too, so this runs after the types are
// complete.
void CItemTypeMan::NormaliseMarkerFlags()
{
    for (DWORD flag : {0x10u, 0x100u}) {
        int& carrier = flag == 0x10 ? flag10Index : flag100Index;
        carrier = -1;
        for (size_t i = 0; i < types.size(); ++i) {
            if (!(types[i].flags & flag))
                continue;
            if (carrier < 0)
                carrier = int(i);
            else
                types[i].flags &= ~flag;
        }
        if (carrier < 0 && !types.empty()) {
            types[0].flags |= flag;
            carrier = 0;
        }
    }
    for (size_t i = 0; i < types.size(); ++i)
        types[i].index = int(i);
}

void CItemTypeMan::ParseRecord(CByteStream& stream, DWORD version)
{
    ExpectMarker(stream, kMarker);
    DWORD length = stream.ReadInt32();
    stream.ReadInt32();
    ExpectMarker(stream, kMarker);
    // The length stands in the record twice, once behind each marker, and the two must agree.
    if (stream.ReadInt32() != length)
        PV_BAD_RECORD(CArchiveException::badClass);
    DWORD count = stream.ReadInt32();
    ReadImageList(stream, smallIcons);
    ReadImageList(stream, largeIcons);
    if (smallIcons.bitCount != 32) {
        smallIcons.MakeColor32();
        largeIcons.MakeColor32();
    }
    // Icons belong to types by position, so each list must have exactly one per type. This is
    // checked before any type is read.
    if (smallIcons.images.size() != count || largeIcons.images.size() != count)
        PV_BAD_RECORD(CArchiveException::badClass);
    for (DWORD i = 0; i < count; ++i)
        types.push_back(ReadType(stream, version));
    NormaliseMarkerFlags();
    // A version 1.1 record ends with its types; filters and kept text came with later formats.
    if (version == 0x10001)
        return;
    DWORD filterCount = stream.ReadInt32();
    for (DWORD i = 0; i < filterCount; ++i)
        filters.push_back(ReadFilter(stream, version));
    stream.ReadInt32();
    stream.SkipBytes(200);
    // Older records hold two texts here and keep the second; from 6.0 on there are four, of which
    // the last is kept, and an end marker closes the record.
    if (version < 0x60000) {
        ReadText(stream, version);
        keptText = ReadText(stream, version);
        stream.SkipBytes(50);
        return;
    }
    for (int i = 0; i < 3; ++i)
        ReadText(stream, version);
    keptText = ReadText(stream, version);
    ExpectMarker(stream, kItemTypesEnd);
}

std::vector<BYTE> CItemTypeMan::BuildRecord() const
{
    CByteStream stream;
    // The two zeros at offsets 4 and 16 hold the place of the total length, which is known only at
    // the end.
    for (DWORD word : {kMarker, 0u, 12u, kMarker, 0u, DWORD(types.size())})
        stream.WriteInt32(word);
    smallIcons.Write(stream);
    largeIcons.Write(stream);
    for (const auto& type : types)
        WriteType(stream, type);
    stream.WriteInt32(DWORD(filters.size()));
    for (const auto& filter : filters)
        WriteFilter(stream, filter);
    stream.WriteInt32(0x60000);
    stream.WriteZeros(200);
    for (int i = 0; i < 3; ++i)
        WriteArchiveString(stream, CString());
    WriteArchiveString(stream, keptText);
    stream.WriteInt32(kItemTypesEnd);
    // The part behind the first 12 bytes is filled up to a multiple of 16: at 1000 bytes written,
    // 988 % 16 = 12, so 4 zeros follow. The outer remainder turns a full 16 into none. The padding
    // comes before the length is taken and so counts in it.
    stream.WriteZeros((16 - (stream.GetWrittenLength() - 12) % 16) % 16);
    std::vector<BYTE> image(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
    Put32(image.data() + 4, DWORD(image.size()));
    Put32(image.data() + 16, DWORD(image.size()));
    return image;
}

HRESULT CItemTypeMan::Load(CDbManager& manager)
{
    // ParseRecord appends to the types and filters, so a second load without this would double
    // them.
    Clear();
    bool empty = false;
    // Unlike the other settings, a record without content on a read-only file is a failure here.
    HRESULT hr = LoadSettingsRecord(manager, CDbManager::kItemTypesRecord, empty,
                                    [&](CByteStream& stream) { ParseRecord(stream, manager.GetFormatVersion()); });
    if (SUCCEEDED(hr) && empty && manager.Storage().IsReadOnly())
        return QRVN_E_LEGACY_RECORD_EMPTY;
    return hr;
}

HRESULT CItemTypeMan::Save(CDbManager& manager)
{
    std::vector<BYTE> image = BuildRecord();
    return manager.WriteFixed(CDbManager::kItemTypesRecord, image);
}

} // namespace pvra
