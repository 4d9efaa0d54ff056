/*
 * Holds the web settings as numbered values and moves them between the record, the profile and
 * memory. One table, kItems, gives each item's type, key and defaults, and the constructor,
 * BuildRecord, ParseRecord and LoadFromProfile all walk it in the same order, so its row order is
 * the record's byte order. Load hands the stored record to ParseRecord, while Save writes what
 * BuildRecord returns. Item n is row n - 1 of the table but element n of m_numbers or m_texts.
 */
#include "legacy/SharedFiles/CWebSettings.h"

#include "legacy/SharedFiles/ArchiveStrings.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/OldProfile.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "legacy/SharedFiles/SettingsLoad.h"
#include "legacy/SharedFiles/SettingsRecord.h"

namespace pvra {

namespace {

// Decides how many bytes an item takes in the record. Skip and SkipText hold a place only: reading
// drops their content, and writing puts a zero byte or an empty string there.
enum class Kind { Byte, Word, Dword, Text, Skip, SkipText };

// The two numeric defaults differ on purpose of use: "C4" starts as 0xA7A7A7 in a new object but
// becomes 0x808080 when the profile is read and has no such key.
struct WebItem {
    Kind kind;
    const char16_t* key;      // profile key, or null
    DWORD value;              // default of a new object
    DWORD profileValue;       // default when the profile lacks the key
    const char16_t* text;     // text default
    DWORD oldFrom;            // inner version from which an old-layout record holds the item
};

// No inner version is below 0, so rows with this value are read from old records of whatever age.
constexpr DWORD kAlways = 0;
// Fills the column for rows without a key; LoadFromProfile passes over those rows and does not use
// it.
constexpr DWORD kNoProfile = 0xFFFFFFFF;

// Items 1..73 in record order.
const WebItem kItems[] = {
    {Kind::Byte, u"PM", 0, 0, nullptr, kAlways},             // 1
    {Kind::Byte, u"FM", 0, 0, nullptr, kAlways},
    {Kind::Skip, nullptr, 0, kNoProfile, nullptr, kAlways},
    {Kind::Byte, u"L1", 1, 1, nullptr, kAlways},
    {Kind::Byte, u"L2", 0, 0, nullptr, kAlways},              // 5
    {Kind::Byte, u"D", 1, 1, nullptr, kAlways},
    {Kind::Skip, nullptr, 0, kNoProfile, nullptr, kAlways},
    {Kind::Skip, nullptr, 0, kNoProfile, nullptr, kAlways},
    {Kind::Byte, u"S", 7, 7, nullptr, kAlways},
    {Kind::Byte, u"C", 1, 1, nullptr, kAlways},               // 10
    {Kind::Skip, nullptr, 0, kNoProfile, nullptr, kAlways},
    {Kind::SkipText, nullptr, 0, kNoProfile, nullptr, kAlways},
    {Kind::Dword, u"C3", 0xFFFFFF, 0xFFFFFF, nullptr, kAlways},
    {Kind::Dword, u"C4", 0xA7A7A7, 0x808080, nullptr, kAlways},
    {Kind::Dword, u"C6", 0, 0x808080, nullptr, kAlways},      // 15
    {Kind::Dword, u"C7", 0xA7A7A7, 0xFFFFFF, nullptr, kAlways},
    {Kind::Dword, u"D6", 0xCCCCCC, 0xC0C0C0, nullptr, kAlways},
    {Kind::Dword, u"C9", 0xFFFFFF, 0x808080, nullptr, kAlways},
    {Kind::Dword, u"D1", 0xA7A7A7, 0xFFFFFF, nullptr, kAlways},
    {Kind::Dword, u"D7", 0xA7A7A7, 0x808080, nullptr, kAlways}, // 20
    {Kind::Dword, u"D3", 0, 0xFFFFFF, nullptr, kAlways},
    {Kind::Dword, u"D5", 0xFFF4EC, 0xE0E0E0, nullptr, kAlways},
    {Kind::Dword, u"E4", 0xB68F74, 0, nullptr, kAlways},
    {Kind::Dword, u"E6", 0, 0xFFFFFF, nullptr, kAlways},
    {Kind::Dword, u"E7", 0xA7A7A7, 0x808080, nullptr, kAlways}, // 25
    {Kind::Dword, u"E8", 0xB68F74, 0x808080, nullptr, kAlways},
    {Kind::Dword, u"F1", 0xB68F74, 0x808080, nullptr, kAlways},
    {Kind::Dword, u"F2", 0xB68F74, 0x808080, nullptr, kAlways},
    {Kind::Dword, u"F3", 0xB68F74, 0x808080, nullptr, kAlways},
    {Kind::Byte, u"C5", 0, 1, nullptr, kAlways},              // 30
    {Kind::Byte, u"C8", 0, 1, nullptr, kAlways},
    {Kind::Byte, u"D2", 0, 1, nullptr, kAlways},
    {Kind::Byte, u"D4", 1, 1, nullptr, kAlways},
    {Kind::Byte, u"E5", 0, 0, nullptr, kAlways},
    {Kind::Text, nullptr, 0, kNoProfile, u"", kAlways},        // 35
    {Kind::Byte, u"H", 0, 0, nullptr, kAlways},
    {Kind::Text, u"T", 0, 0, u"", kAlways},
    {Kind::Byte, u"TU", 0, 1, nullptr, kAlways},
    {Kind::Text, u"FN", 0, 0, u"Arial", kAlways},
    {Kind::Byte, nullptr, 0, kNoProfile, nullptr, kAlways},   // 40: low byte of "FS"
    {Kind::Byte, nullptr, 0, kNoProfile, nullptr, kAlways},   // 41: second byte of "FS"
    {Kind::Byte, nullptr, 0, kNoProfile, nullptr, kAlways},
    {Kind::Byte, u"UFF", 0, 0, nullptr, kAlways},
    {Kind::Byte, u"FFS", 12, 12, nullptr, kAlways},
    {Kind::Byte, u"AD", 0, 2, nullptr, kAlways},              // 45
    {Kind::Byte, u"F5", 0, 0, nullptr, kAlways},
    {Kind::Dword, u"F6", 0, 0, nullptr, kAlways},
    {Kind::Text, u"F4", 0, 0, u"", kAlways},
    {Kind::Text, u"HR", 0, 0, u"", kAlways},
    {Kind::Text, u"FR", 0, 0, u"", kAlways},                  // 50
    {Kind::Byte, nullptr, 1, kNoProfile, nullptr, 0x30000},
    {Kind::Byte, u"STDD", 1, 1, nullptr, 0x30100},
    {Kind::Byte, u"STC", 1, 1, nullptr, 0x30100},
    {Kind::Dword, nullptr, 0, kNoProfile, nullptr, 0x30100},
    {Kind::Dword, nullptr, 0, kNoProfile, nullptr, 0x30100},  // 55
    {Kind::Byte, nullptr, 0, kNoProfile, nullptr, 0x30600},
    {Kind::Byte, nullptr, 1, kNoProfile, nullptr, 0x30700},
    {Kind::Byte, nullptr, 0, kNoProfile, nullptr, 0x40200},   // 58: the profile read sets 0
    {Kind::Byte, nullptr, 1, kNoProfile, nullptr, 0x50600},
    {Kind::Byte, nullptr, 0, kNoProfile, nullptr, 0x50600},   // 60
    {Kind::Dword, nullptr, 0xCCCCCC, kNoProfile, nullptr, 0x50600}, // 61: the profile's "D6"
    {Kind::Dword, nullptr, 0xA7A7A7, kNoProfile, nullptr, 0x50600},
    {Kind::Dword, nullptr, 0xA7A7A7, kNoProfile, nullptr, 0x50600},
    {Kind::Byte, nullptr, 0, kNoProfile, nullptr, 0x50600},
    {Kind::Byte, nullptr, 0, kNoProfile, nullptr, 0x50600},   // 65
    {Kind::Word, nullptr, 21, kNoProfile, nullptr, 0x50600},
    {Kind::Text, nullptr, 0, kNoProfile, u"", 0x50600},
    {Kind::Text, nullptr, 0, kNoProfile, u"", 0x50600},
    {Kind::Text, nullptr, 0, kNoProfile, u"", 0x50600},
    {Kind::Text, nullptr, 0, kNoProfile, u"/", 0x50600},      // 70
    {Kind::Byte, nullptr, 1, kNoProfile, nullptr, 0x50600},
    {Kind::Byte, nullptr, 1, kNoProfile, nullptr, 0x50800},   // 72: 1 before every read
    {Kind::Byte, nullptr, 1, kNoProfile, nullptr, 0x50800},
};
// The constructor sizes its vectors by kItemCount and the loops index kItems by it, so a row added
// or dropped without changing the constant must not compile.
static_assert(sizeof kItems / sizeof kItems[0] == CWebSettings::kItemCount);

constexpr DWORD kEndMarker = 0x0F574542;
// Written into new records. ParseRecord expects the number list and item76 only under this value,
// so changing it means changing that test too.
constexpr DWORD kInnerVersion = 0x60001;

// Limits two items after either kind of load: a stored 200 in item 9 becomes 7, and in item 45 it
// would become 2. The numbers are unsigned, so no lower limit is needed.
void Clamp(std::vector<DWORD>& numbers)
{
    if (numbers[9] > 7)
        numbers[9] = 7;
    if (numbers[45] > 2)
        numbers[45] = 2;
}

} // namespace

// One extra element at the front lets the 1-based item numbers serve as indexes directly; element
// 0 stays unused.
CWebSettings::CWebSettings() : m_numbers(kItemCount + 1, 0), m_texts(kItemCount + 1)
{
    for (int i = 1; i <= kItemCount; ++i) {
        m_numbers[size_t(i)] = kItems[i - 1].value;
        if (kItems[i - 1].text)
            m_texts[size_t(i)] = kItems[i - 1].text;
    }
}

// Writes the current layout whatever the settings were loaded from. Numbers are cut to the width
// of their kind, so a Byte item holding 300 is stored as 44.
std::vector<BYTE> CWebSettings::BuildRecord() const
{
    CByteStream stream;
    BeginSettingsRecord(stream, kMagic, kInnerVersion);
    for (int i = 1; i <= kItemCount; ++i) {
        switch (kItems[i - 1].kind) {
        case Kind::Byte: stream.WriteInt8(BYTE(m_numbers[size_t(i)])); break;
        case Kind::Word: stream.WriteInt16(uint16_t(m_numbers[size_t(i)])); break;
        case Kind::Dword: stream.WriteInt32(m_numbers[size_t(i)]); break;
        case Kind::Text: WriteArchiveString(stream, m_texts[size_t(i)]); break;
        case Kind::Skip: stream.WriteInt8(0); break;
        case Kind::SkipText: WriteArchiveString(stream, CString()); break;
        }
    }
    stream.WriteInt32(DWORD(list.size()));
    for (DWORD value : list)
        stream.WriteInt32(value);
    stream.WriteInt8(item76);
    // Reserved space between item76 and the end marker; ParseRecord stops reading before it.
    stream.WriteZeros(1024);
    stream.WriteInt32(kEndMarker);
    return FinishSettingsRecord(stream);
}

// Reads both layouts. The current one has all the items; an old one ends at the first item its
// inner version did not yet have.
void CWebSettings::ParseRecord(CByteStream& stream, DWORD storageVersion)
{
    const bool current = HasCurrentSettingsLayout(storageVersion);
    const DWORD inner = ReadSettingsEnvelope(stream, kMagic);
    // With the current layout only these two inner versions are understood. Another one is logged,
    // and the object keeps the values it had before the call.
    if (current && inner != 0x60000 && inner != kInnerVersion) {
        PV_LOG_LEVEL(HRESULT(inner), 2);
        return;
    }
    const DWORD textVersion = current ? 0xB0000 : storageVersion;
    // Set before the loop because an old record may stop short of item 72; it then reads as 1 even
    // if the object held something else.
    m_numbers[72] = 1;
    for (int i = 1; i <= kItemCount; ++i) {
        const WebItem& item = kItems[i - 1];
        // Stopping, rather than skipping one row, relies on oldFrom never decreasing down the
        // table. Inner version 0x30100 reads items 1 to 55 and stops at 56, which needs 0x30600;
        // the items not reached keep their values, apart from 72.
        if (!current && inner < item.oldFrom)
            break;
        switch (item.kind) {
        case Kind::Byte: m_numbers[size_t(i)] = stream.ReadInt8(); break;
        case Kind::Word: m_numbers[size_t(i)] = stream.ReadInt16(); break;
        case Kind::Dword: m_numbers[size_t(i)] = stream.ReadInt32(); break;
        case Kind::Text: m_texts[size_t(i)] = ReadSettingsText(stream, textVersion); break;
        case Kind::Skip: stream.ReadInt8(); break;
        case Kind::SkipText: ReadSettingsText(stream, textVersion); break;
        }
    }
    if (current && inner == kInnerVersion) {
        DWORD count = stream.ReadInt32();
        // The count comes from the file, so it is checked against the bytes left before the old
        // list is cleared: 10 remaining bytes allow at most 2 entries.
        if (count > stream.GetRemaining() / 4)
            PV_BAD_RECORD(CArchiveException::endOfFile);
        list.clear();
        for (DWORD i = 0; i < count; ++i)
            list.push_back(stream.ReadInt32());
        item76 = stream.ReadInt8();
    }
    Clamp(m_numbers);
}

// The manager's format version tells ParseRecord which layout to expect. The empty flag is
// required by the call but not used afterwards.
HRESULT CWebSettings::Load(CDbManager& manager)
{
    bool empty = false;
    return LoadSettingsRecord(manager, CDbManager::kWebSettingsRecord, empty,
                              [&](CByteStream& stream) { ParseRecord(stream, manager.GetFormatVersion()); });
}

// Replaces the items that have a key, then sets a few others by hand. The remaining items, the
// list and item76 keep what they held, so calling this on a new object leaves them at their
// defaults.
void CWebSettings::LoadFromProfile()
{
    for (int i = 1; i <= kItemCount; ++i) {
        const WebItem& item = kItems[i - 1];
        if (!item.key)
            continue;
        if (item.kind == Kind::Text)
            m_texts[size_t(i)] = GetProfileString(u"Web", item.key, CString(item.text));
        else
            m_numbers[size_t(i)] = GetProfileInt(u"Web", item.key, item.profileValue);
    }
    // One profile number supplies two keyless items: 0x0102 puts 2 in item 40 and 1 in item 41.
    UINT fontSize = GetProfileInt(u"Web", u"FS", 0);
    m_numbers[40] = fontSize & 0xFF;
    m_numbers[41] = (fontSize >> 8) & 0xFF;
    // Keeps item 47 within 420 to 10000. A missing key reads as 0 and so ends as 420, while 12000
    // becomes 10000.
    DWORD f6 = m_numbers[47];
    m_numbers[47] = f6 < 420 ? 420 : f6 >= 10000 ? 10000 : f6;
    // Has to follow the loop, which is where item 17 receives "D6" or its profile default.
    m_numbers[61] = m_numbers[17];
    m_numbers[58] = 0;
    m_numbers[72] = 1;
    Clamp(m_numbers);
}

HRESULT CWebSettings::Save(CDbManager& manager)
{
    std::vector<BYTE> image = BuildRecord();
    return manager.WriteFixed(CDbManager::kWebSettingsRecord, image);
}

} // namespace pvra
