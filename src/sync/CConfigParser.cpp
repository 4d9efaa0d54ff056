/*
 * Keeps a text file in memory as trimmed lines and edits it there: Load fills the list, Save
 * writes it back, and nothing reaches the disk in between. No index of keys is kept. Each lookup
 * or change splits the lines again through SplitEntry, so the list is the sole state, and lines
 * that are no entries pass through untouched.
 */
#include "sync/CConfigParser.h"

#include "core/text/StringConversions.h"
#include "sync/SyncLog.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <unicode/uchar.h>

namespace {

constexpr const char* kConfigParserSource = "ConfigParser";

struct Entry {
    CString key;
    CString value;
};

// The key and value of an entry line; false for any other line.
bool SplitEntry(const CString& line, Entry& entry)
{
    // The test sees one UTF-16 unit, and ICU counts letters beyond ASCII too. Lines opening with
    // "[", "#" or a digit are therefore never matched, replaced or removed.
    if (line.IsEmpty() || !u_isalpha(UChar32(line[0])))
        return false;
    // Only the first '=' splits, so "path = a=b" gives the key "path" and the value "a=b".
    const int equals = line.Find(u'=');
    if (equals < 0)
        return false;
    entry.key = line.Left(equals);
    entry.key.Trim(u" \t");
    entry.value = line.Mid(equals + 1);
    entry.value.Trim(u" \t");
    return true;
}

bool HasBlank(const CString& key) { return key.FindOneOf(u" \t") >= 0; }

// The format in what must hold exactly one %s, which takes the path.
void LogFileError(int error, const CString& path, const char16_t* what, int line)
{
    CString text;
    text.Format(u"errno %d: %s", error, path.GetString());
    SyncLogError(HRESULT(error), text, kConfigParserSource, line);
    CString message;
    message.Format(what, path.GetString());
    SyncLogLine(message, 3, kConfigParserSource, line);
}

// The file's bytes as text: a UTF-16 byte-order mark makes it UTF-16, anything else is UTF-8 (its own
// mark dropped).
std::u16string DecodeFileText(const std::string& bytes)
{
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)) {
        const bool little = bytes[0] == '\xFF';
        std::u16string text;
        // An odd last byte is dropped, since a unit needs two. The bytes 41 00 after a
        // little-endian mark give 0x0041.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            // Unsigned bytes keep values from 0x80 up from being sign-extended into the other half
            // of the unit.
            const unsigned char a = bytes[i], b = bytes[i + 1];
            text.push_back(little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
        }
        return text;
    }
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const CString wide = Utf8ToWide(bytes.c_str() + start);
    return std::u16string(wide.GetString(), size_t(wide.GetLength()));
}

void AppendLine(std::vector<CString>& lines, std::u16string_view text)
{
    // Trimming also takes the "\r" that a CRLF file leaves before each "\n".
    CString line(text.data(), int(text.size()));
    line.Trim();
    lines.push_back(line);
}

} // namespace

bool CConfigParser::Load(const CString& path)
{
    // Cleared before the open, so a file that cannot be opened leaves an empty list, not the
    // previous file's lines.
    m_lines.clear();
    const std::string file = WideToUtf8Std(path);
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) {
        LogFileError(errno, path, u"Cannot open file %s", __LINE__);
        return false;
    }
    std::string bytes;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        bytes.append(buffer, got);
    const bool readError = std::ferror(stream) != 0;
    // Saved here because fclose and its logging may overwrite errno before the read error is
    // reported.
    const int readErrno = errno;
    if (std::fclose(stream) != 0)
        LogFileError(errno, path, u"Cannot close file %s", __LINE__);
    const std::u16string text = DecodeFileText(bytes);
    size_t begin = 0;
    for (size_t end; (end = text.find(u'\n', begin)) != std::u16string::npos; begin = end + 1)
        AppendLine(m_lines, std::u16string_view(text).substr(begin, end - begin));
    // Takes a last line without "\n". Text ending in "\n" leaves begin at the size, so loading and
    // saving adds no blank line at the end.
    if (begin < text.size())
        AppendLine(m_lines, std::u16string_view(text).substr(begin));
    if (readError) {
        LogFileError(readErrno, path, u"Cannot read file %s", __LINE__);
        return false;
    }
    return true;
}

bool CConfigParser::Save(const CString& path)
{
    const std::string file = WideToUtf8Std(path);
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    if (!stream) {
        LogFileError(errno, path, u"Cannot open file %s", __LINE__);
        return false;
    }
    bool written = true;
    for (const CString& line : m_lines) {
        const std::string bytes = WideToUtf8Std(line) + "\n";
        if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
            SyncLogLine(line, 3, kConfigParserSource, __LINE__);
            LogFileError(errno, path, u"Cannot write to file %s", __LINE__);
            written = false;
            break;
        }
    }
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here after
    // every fwrite succeeded.
    if (std::fclose(stream) != 0) {
        LogFileError(errno, path, u"Cannot close file %s", __LINE__);
        written = false;
    }
    return written;
}

// found tells an entry with an empty value ("key=") from a missing key, as both return an empty
// string.
CString CConfigParser::GetValue(const CString& key, bool& found) const
{
    Entry entry;
    for (const CString& line : m_lines) {
        if (SplitEntry(line, entry) && !HasBlank(entry.key) && entry.key.CompareNoCase(key) == 0) {
            found = true;
            return entry.value;
        }
    }
    found = false;
    return CString();
}

CString CConfigParser::GetKeyByValue(const CString& value) const
{
    CString wanted = value;
    wanted.Trim();
    if (wanted.IsEmpty())
        return CString();
    Entry entry;
    for (const CString& line : m_lines) {
        if (SplitEntry(line, entry) && !HasBlank(entry.key) && entry.value.CompareNoCase(wanted) == 0)
            return entry.key;
    }
    return CString();
}

// The new line takes the old one's place in the list, without blanks around '='. Later entries of
// the same key stay as they are.
void CConfigParser::SetValue(const CString& key, const CString& value)
{
    CString newLine;
    newLine.Format(u"%s=%s", key.GetString(), value.GetString());
    Entry entry;
    for (CString& line : m_lines) {
        if (SplitEntry(line, entry) && entry.key.CompareNoCase(key) == 0) {
            line = newLine;
            return;
        }
    }
    m_lines.push_back(newLine);
}

void CConfigParser::RemoveKey(const CString& key)
{
    if (key.IsEmpty())
        return;
    Entry entry;
    // Walking backwards keeps the indexes still to visit valid after an erase, and the test before
    // the decrement stops at 0 without wrapping.
    for (size_t i = m_lines.size(); i-- > 0;) {
        if (SplitEntry(m_lines[i], entry) && entry.key.CompareNoCase(key) == 0)
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(i));
    }
}

void CConfigParser::RemoveValue(const CString& value)
{
    // Entries such as "key=" have an empty value, so without this test an empty argument would
    // remove them all.
    if (value.IsEmpty())
        return;
    Entry entry;
    for (size_t i = m_lines.size(); i-- > 0;) {
        if (SplitEntry(m_lines[i], entry) && entry.value.CompareNoCase(value) == 0)
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(i));
    }
}
