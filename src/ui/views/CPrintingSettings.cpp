/*
 * Turns the header and footer texts of the print styles into one binary record per user and back,
 * and maps style numbers to registry keys, captions and record slots. Load resets the entries,
 * copies the database record out of a memory file and hands the bytes to FromBlob; Save goes the
 * other way through ToBlob. PutString and BlobReader::String are two halves of one string format
 * and have to change together. A style number is looked up in one table first, and its slot there
 * is the index into m_entries.
 */
#include "ui/views/CPrintingSettings.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodeBasics.h"
#include "core/log/ResultCodesProgram.h"
#include "dbman/CDbManager.h"
#include "platform/base/LegacyCodePage.h"
#include "platform/files/CMemFile.h"

#include <cstring>
#include <stdexcept>

namespace {
struct StyleKey {
    const char16_t* key;
    const char16_t* name;
    int slot;
};
// The row is the style number less one, so the rows must keep this order; the slot is independent
// of it. Style 3 finds row 2, whose slot is 1.
const StyleKey kStyles[] = {
    {u"Calendar\\Day", u"Daily Style", 0},          {u"Calendar\\Week\\Calendar", u"Weekly Calendar Style", 2},
    {u"Calendar\\Week\\Agenda", u"Weekly Agenda Style", 1}, {u"Calendar\\Month", u"Monthly Style", 3},
    {u"TableRange", u"Table Style", 4},             {u"Details", u"Details Style", 5},
    {u"Table", u"Table Style", 6},                  {u"Memo", u"Memo Style", 7},
    {u"Contacts\\BCard", u"Card Style", 8},
};

const StyleKey* KeyOf(int style)
{
    return style >= 1 && style <= 9 ? &kStyles[style - 1] : nullptr;
}

// The archive's little-endian reading, throwing at the end of the data.
struct BlobReader {
    const std::vector<BYTE>& data;
    size_t at = 0;
    void Need(size_t n)
    {
        if (at + n > data.size())
            throw std::runtime_error("end of blob");
    }
    DWORD Dword()
    {
        Need(4);
        DWORD v = DWORD(data[at]) | DWORD(data[at + 1]) << 8 | DWORD(data[at + 2]) << 16 | DWORD(data[at + 3]) << 24;
        at += 4;
        return v;
    }
    WORD Word()
    {
        Need(2);
        WORD v = WORD(data[at] | data[at + 1] << 8);
        at += 2;
        return v;
    }
    BYTE Byte()
    {
        Need(1);
        return data[at++];
    }
    void Skip(size_t n)
    {
        Need(n);
        at += n;
    }
    // The framework's archived string: the Unicode marker (FF FE FF) before a Unicode one, then the
    // length in one, three or seven bytes, then the characters.
    CString String()
    {
        bool unicode = false;
        DWORD length = Byte();
        if (length == 0xFF) {
            WORD w = Word();
            // After 0xFF, the bytes FE FF mark UTF-16 text and the length starts over. Another
            // word is the length of a byte string, unless it is 0xFFFF, which in both forms
            // announces a four-byte length.
            if (w == 0xFFFE) {
                unicode = true;
                length = Byte();
                if (length == 0xFF)
                    w = Word(), length = w;
            } else {
                length = w;
            }
            if (length == 0xFFFF)
                length = Dword();
        }
        if (unicode) {
            // The check comes before the allocation, so a damaged length throws here instead of
            // asking for a huge buffer.
            Need(size_t(length) * 2);
            std::u16string text(length, u'\0');
            for (DWORD i = 0; i < length; ++i)
                text[i] = char16_t(data[at + 2 * i] | data[at + 2 * i + 1] << 8);
            at += size_t(length) * 2;
            return CString(text.c_str(), int(length));
        }
        Need(length);
        std::string bytes(reinterpret_cast<const char*>(data.data() + at), length);
        at += length;
        return CString(platform::LegacyBytesToWide(bytes).c_str());
    }
};

void PutDword(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(v >> (8 * i)));
}

void PutWord(std::vector<BYTE>& out, WORD v)
{
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}

void PutString(std::vector<BYTE>& out, const CString& text)
{
    out.push_back(0xFF);
    PutWord(out, 0xFFFE);
    const DWORD length = DWORD(text.GetLength());
    // A length of 300 is written as FF 2C 01 after the marker, followed by 600 bytes of text.
    // 0xFFFF cannot be a two-byte length because the reader takes it as the sign of a four-byte
    // one.
    if (length < 0xFF) {
        out.push_back(BYTE(length));
    } else if (length < 0xFFFE) {
        out.push_back(0xFF);
        PutWord(out, WORD(length));
    } else {
        out.push_back(0xFF);
        PutWord(out, 0xFFFF);
        PutDword(out, length);
    }
    for (DWORD i = 0; i < length; ++i)
        PutWord(out, WORD(text[int(i)]));
}
} // namespace

CString GetPrintStyleProfileKey(int style)
{
    const StyleKey* key = KeyOf(style);
    return key ? CString(u"Printing\\") + key->key : CString(u"Printing");
}

CString GetPrintStyleName(int style)
{
    const StyleKey* key = KeyOf(style);
    return key ? CString(key->name) : CString();
}

int GetPrintStyleSlot(int style)
{
    const StyleKey* key = KeyOf(style);
    return key ? key->slot : -1;
}

CPrintingSettings::CPrintingSettings() : m_entries(kEntryCount) {}

CPrintStyleInfo* CPrintingSettings::GetStyleInfo(int style)
{
    const int slot = GetPrintStyleSlot(style);
    return slot >= 0 && slot < int(m_entries.size()) ? &m_entries[size_t(slot)] : nullptr;
}

void CPrintingSettings::SetStyleInfo(int style, const CPrintStyleInfo& info)
{
    if (CPrintStyleInfo* entry = GetStyleInfo(style))
        *entry = info;
}

// With ten empty entries the blob is 832 bytes: 12 of head, ten times 24 for the strings plus 32
// reserved, 256 reserved and 4 for the closing magic. The count written is the vector's size, and
// FromBlob refuses one other than kEntryCount.
std::vector<BYTE> CPrintingSettings::ToBlob() const
{
    std::vector<BYTE> out;
    PutDword(out, kMagic);
    PutDword(out, kVersion);
    PutDword(out, DWORD(m_entries.size()));
    for (const CPrintStyleInfo& entry : m_entries) {
        for (const CString& text : entry.m_texts)
            PutString(out, text);
        out.insert(out.end(), 32, 0);
    }
    out.insert(out.end(), 256, 0);
    PutDword(out, kMagic);
    return out;
}

HRESULT CPrintingSettings::FromBlob(const std::vector<BYTE>& blob)
{
    m_entries.assign(kEntryCount, CPrintStyleInfo());
    BlobReader reader{blob};
    try {
        if (reader.Dword() != kMagic) {
            QLOG_LINE(CString(), 3);
            return QRVN_E_INTERNAL;
        }
        reader.Dword();
        if (reader.Dword() != DWORD(kEntryCount)) {
            QLOG_LINE(CString(), 3);
            return QRVN_E_INTERNAL;
        }
        for (CPrintStyleInfo& entry : m_entries) {
            // An entry is read into a local first, so a fault halfway through leaves that entry
            // empty rather than half filled.
            CPrintStyleInfo read;
            for (CString& text : read.m_texts)
                text = reader.String();
            reader.Skip(32);
            entry = read;
        }
        reader.Skip(256);
        if (reader.Dword() != kMagic) {
            QLOG_LINE(CString(), 3);
            return QRVN_E_INTERNAL;
        }
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand first to keep
        // its own code.
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, CString());
    } catch (const std::exception&) {
        return QLOG_ERROR(QRVN_E_INTERNAL, CString());
    }
    return 0;
}

HRESULT CPrintingSettings::Load(CDbManager& db)
{
    m_entries.assign(kEntryCount, CPrintStyleInfo());
    CMemFile file(32768);
    const HRESULT hr = db.LoadPrintSettings(file);
    // Having no record is a normal state: the entries stay as reset above and the caller sees
    // success. A record of zero length is different, since FromBlob fails on its first read.
    if (hr == QRVN_E_ITEM_GONE)
        return 0;
    if (FAILED(hr))
        return hr;
    std::vector<BYTE> blob(size_t(file.GetLength()));
    file.Seek(0, CFile::begin);
    if (!blob.empty())
        file.Read(blob.data(), UINT(blob.size()));
    return FromBlob(blob);
}

HRESULT CPrintingSettings::Save(CDbManager& db)
{
    const std::vector<BYTE> blob = ToBlob();
    CMemFile file(1024);
    file.Write(blob.data(), UINT(blob.size()));
    file.Seek(0, CFile::begin);
    return db.SaveUserSettings(file);
}
