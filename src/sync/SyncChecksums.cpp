/*
 * Computes CRC-32 values of notes, remote ids and item streams, each over a fixed byte form of its
 * input. Since the results are compared with stored ones, a change to the conversion, the trimming
 * or the byte order would make unchanged data look changed.
 */
#include "sync/SyncChecksums.h"

#include "core/crypto/Crc32.h"
#include "core/text/CByteStream.h"
#include "items/CBaseObj.h"
#include "richtext/RichTextConversion.h"
#include "sync/SyncLog.h"

#include <string>

namespace {

std::string TrimmedEnds(const std::string& text)
{
    const char* blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // For " a b\r" the first kept position is 1 and the last is 3, so the length is 3 - 1 + 1 = 3.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

DWORD ComputeNotesChecksum(const CStringA& notes, bool trimEnds)
{
    if (notes.IsEmpty())
        return 0;
    CStringA plain;
    if (!RtfToPlainText(notes.GetString(), plain, false)) {
        SYNC_LOG_ERROR(syncsum::kNotesNotConverted, CString());
        return 0;
    }
    // The stored form breaks lines with CR LF; the checksum has always counted a line end as one CR.
    plain.Replace("\r\n", "\r");
    std::string text(plain.GetString());
    if (trimEnds)
        text = TrimmedEnds(text);
    return CalcCrc32(text.data(), text.size(), false);
}

DWORD ComputeRemoteIdChecksum(const CString& id)
{
    std::u16string upper(id.GetString());
    // Only a to z are changed, by arithmetic, so the result does not depend on the locale.
    for (char16_t& unit : upper)
        if (unit >= u'a' && unit <= u'z')
            unit = char16_t(unit - u'a' + u'A');
    std::string bytes;
    bytes.reserve(upper.size() * 2);
    // The low byte goes first whatever the machine's own byte order: "A" gives 41 00 in hex.
    for (char16_t unit : upper) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    return CalcCrc32(bytes.data(), bytes.size(), false);
}

DWORD ComputeStreamChecksum(const CBaseObj& item, int format)
{
    // The format decides which bytes are written, so two checksums can be compared only when both
    // used the same one.
    CByteStream stream;
    item.WriteToStream(stream, format);
    return CalcCrc32(stream.GetData(), stream.GetWrittenLength(), false);
}
