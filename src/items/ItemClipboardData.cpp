/*
 * Turns a list of copied items into one block of bytes and back. The block holds a version, flags,
 * the user name and an entry count, then the entries. BlockWriter appends the values and
 * BlockReader takes them off in the same order, so a change of layout has to be made on both
 * sides. Numbers are stored as their raw memory bytes. Reading hands over its result only when
 * every entry was read; otherwise it returns an error.
 */
#include "items/ItemClipboardData.h"

#include "core/log/ResultCodesProgram.h"
#include "items/ItemFlags.h"
#include "platform/dates/COleDateTime.h"

#include <cstring>

namespace itemclip {

// The block stores this tag instead of the kind number. KindOfTag is the inverse, so a new kind
// needs a case in both.
DWORD TagOfKind(int kind)
{
    switch (kind) {
    case itemkind::kContact: return kContactTag;
    case itemkind::kEvent: return kEventTag;
    case itemkind::kNote: return kNoteTag;
    case itemkind::kTask: return kTaskTag;
    default: return 0;
    }
}

int KindOfTag(DWORD tag)
{
    switch (tag) {
    case kContactTag: return itemkind::kContact;
    case kEventTag: return itemkind::kEvent;
    case kNoteTag: return itemkind::kNote;
    case kTaskTag: return itemkind::kTask;
    default: return 0;
    }
}

} // namespace itemclip

namespace {

class BlockWriter {
public:
    void Dword(DWORD value) { Bytes(&value, sizeof value); }
    void Double(double value) { Bytes(&value, sizeof value); }
    void Text(const CString& text)
    {
        // The length counts UTF-16 units, not bytes, and no terminator follows: "Ann" takes 4
        // bytes for the 3 and 6 for the units, 10 in all.
        Dword(DWORD(text.GetLength()));
        Bytes(text.GetString(), size_t(text.GetLength()) * sizeof(char16_t));
    }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

private:
    void Bytes(const void* data, size_t count)
    {
        const auto* from = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), from, from + count);
    }
    std::vector<BYTE> m_bytes;
};

// Reads without ever passing the end: each read says whether the bytes were there.
class BlockReader {
public:
    BlockReader(const BYTE* bytes, size_t size) : m_cursor(bytes), m_end(bytes + size) {}

    size_t Remaining() const { return size_t(m_end - m_cursor); }
    bool Dword(DWORD& value) { return Bytes(&value, sizeof value); }
    bool Double(double& value) { return Bytes(&value, sizeof value); }
    bool Text(CString& text)
    {
        DWORD length = 0;
        // Checked before the buffer is allocated, so a false length cannot ask for huge memory.
        // Dividing the remaining bytes avoids an overflow that multiplying the length could cause:
        // with 10 bytes left, 5 passes and 6 fails.
        if (!Dword(length) || length > Remaining() / sizeof(char16_t))
            return false;
        std::u16string units(length, u'\0');
        if (!Bytes(units.data(), size_t(length) * sizeof(char16_t)))
            return false;
        text = CString(units.data(), int(length));
        return true;
    }

private:
    bool Bytes(void* destination, size_t count)
    {
        if (count > Remaining())
            return false;
        std::memcpy(destination, m_cursor, count);
        m_cursor += count;
        return true;
    }
    const BYTE* m_cursor;
    const BYTE* m_end;
};

bool ReadEntry(BlockReader& reader, CItemClipboardEntry& entry)
{
    DWORD tag = 0;
    if (!reader.Dword(tag))
        return false;
    // A zero tag is the whole entry, as the writer puts nothing after it; the entry keeps its
    // default values.
    if (tag == 0)
        return true;
    entry.kind = itemclip::KindOfTag(tag);
    DWORD uid = 0, occurrence = 0, status = 0;
    // An unknown tag gives kind 0 and fails the read. The order of the calls is the order of the
    // fields in the block.
    if (!(entry.kind != 0 && reader.Dword(uid) && reader.Dword(occurrence) && reader.Dword(status) &&
          reader.Double(entry.start) && reader.Text(entry.guid)))
        return false;
    entry.uid = int(uid);
    entry.occurrence = occurrence != 0;
    entry.startStatus = int(status);
    // The program copies an occurrence with its valid start; one without is no occurrence of anything.
    if (entry.occurrence && (status != 0 || COleDateTime(entry.start).GetStatus() != COleDateTime::valid))
        entry = CItemClipboardEntry();
    // An occurrence emptied above still counts as read: its bytes have been taken, so the next
    // entry starts at the right place.
    return true;
}

} // namespace

std::vector<BYTE> WriteItemClipboardData(const CItemClipboardData& data)
{
    BlockWriter writer;
    writer.Dword(data.version);
    writer.Dword(data.flags | itemclip::kAlwaysSet);
    writer.Text(data.userName);
    writer.Dword(DWORD(data.entries.size()));
    for (const CItemClipboardEntry& entry : data.entries) {
        const DWORD tag = itemclip::TagOfKind(entry.kind);
        writer.Dword(tag);
        // The count already includes this entry, so its tag is written even though no fields
        // follow.
        if (tag == 0)
            continue;
        writer.Dword(DWORD(entry.uid));
        writer.Dword(entry.occurrence ? 1 : 0);
        writer.Dword(DWORD(entry.startStatus));
        writer.Double(entry.start);
        writer.Text(entry.guid);
    }
    return writer.Take();
}

HRESULT ReadItemClipboardData(const BYTE* bytes, size_t size, CItemClipboardData& data)
{
    // Cleared first, so a failed read leaves the caller with a default object, neither the old
    // contents nor half of the new.
    data = CItemClipboardData();
    CItemClipboardData read;
    // A null pointer is treated as an empty block, which then fails at the version.
    BlockReader reader(bytes, bytes != nullptr ? size : 0);
    DWORD count = 0;
    if (!reader.Dword(read.version) || read.version != itemclip::kVersion || !reader.Dword(read.flags) ||
        !reader.Text(read.userName) || !reader.Dword(count))
        return QRVN_E_MISSING_ARGUMENT;
    // Every entry takes at least four bytes: a count above that cannot be true.
    if (count > reader.Remaining() / sizeof(DWORD))
        return QRVN_E_MISSING_ARGUMENT;
    read.entries.resize(count);
    for (CItemClipboardEntry& entry : read.entries)
        if (!ReadEntry(reader, entry))
            return QRVN_E_MISSING_ARGUMENT;
    data = std::move(read);
    return 0;
}
