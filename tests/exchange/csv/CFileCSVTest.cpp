/*
 * Exercises CFileCSV against real files in a temporary directory. The reading tests write exact
 * bytes, open them through the fixture, and compare each field's text and its two end flags with a
 * list; the writing tests write fields, close the file and compare its bytes. A read returns
 * either the caller's buffer or a block of its own, so text is copied first and then handed to
 * FreeText together with the buffer. One file object serves several inputs in turn, which also
 * checks that state does not leak from one file to the next.
 */
#include "exchange/csv/CFileCSV.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

// The flags stay ints so that a comparison demands exactly 0 or 1, not just a true value.
struct Field {
    std::string text;
    int endOfRecord;
    int endOfFile;
    bool operator==(const Field& o) const { return text == o.text && endOfRecord == o.endOfRecord && endOfFile == o.endOfFile; }
};

// Lets gtest print the fields when two lists differ. It has to be in the namespace of Field to be
// found.
std::ostream& operator<<(std::ostream& os, const Field& f)
{
    return os << "{" << f.text << "," << f.endOfRecord << "," << f.endOfFile << "}";
}

// Opens a file holding the bytes for reading.
class CsvFixture : public ::testing::Test {
protected:
    void OpenWith(const std::string& bytes)
    {
        testsupport::WriteFileBytes(m_dir.File("data.csv"), bytes);
        ASSERT_TRUE(m_file.Open(m_dir.WFile("data.csv"), CFile::modeRead | CFile::shareDenyWrite));
    }
    // Fields of 8-bit data until the end of the file.
    std::vector<Field> ReadAll(char separator)
    {
        std::vector<Field> fields;
        // The bound turns a reader that never reports the end into a failed comparison instead of
        // a hang.
        for (int guard = 0; guard < 100; ++guard) {
            char buffer[CFileCSV::kFieldBufferChars];
            // Starting at -1 exposes a flag the reader left unset, since no expected list holds
            // -1.
            int eor = -1, eof = -1;
            char* text = m_file.ReadField(separator, buffer, eor, eof, FALSE);
            EXPECT_NE(text, nullptr);
            // A null text has already failed the check above; the empty string only keeps
            // std::string from being built from null.
            fields.push_back({text ? text : "", eor, eof});
            CFileCSV::FreeText(text, buffer);
            if (eof)
                break;
        }
        return fields;
    }
    std::vector<Field> ReadAllW(char16_t separator, int encoding)
    {
        std::vector<Field> fields;
        for (int guard = 0; guard < 100; ++guard) {
            char16_t buffer[CFileCSV::kFieldBufferUnits];
            int eor = -1, eof = -1;
            char16_t* text = m_file.ReadFieldW(separator, buffer, eor, eof, encoding);
            EXPECT_NE(text, nullptr);
            // Narrowed so that both readers can be compared through the same Field type; the
            // inputs are ASCII.
            fields.push_back({CStringA(CString(text)).GetString(), eor, eof});
            CFileCSV::FreeText(text, buffer);
            if (eof)
                break;
        }
        return fields;
    }

    // Members are destroyed in reverse order, so the file object goes before the directory holding
    // its data.
    TempDir m_dir;
    CFileCSV m_file;
};

using CFileCSVRead = CsvFixture;

// A quote closes a quoted field only before a separator, a line end or the end of data. In
// "abc"def,g the second quote is therefore text and the comma after it is data, giving the single
// field abc"def,g. A line feed at the very end yields one more empty field with both flags set,
// and a lone carriage return is ordinary text.
TEST_F(CFileCSVRead, FieldsFollowTheDialect)
{
    const struct {
        // Becomes a std::string by its terminator, so a case here cannot contain a zero byte; that
        // has its own test.
        const char* bytes;
        char separator;
        std::vector<Field> fields;
    } cases[] = {
        {"a,\"b,c\",d\r\n", ',', {{"a", 0, 0}, {"b,c", 0, 0}, {"d", 1, 0}, {"", 1, 1}}},
        {"\"He said \"\"hi\"\"\"", ',', {{"He said \"hi\"", 1, 1}}},
        {"\"x\r\ny\",z", ',', {{"x\r\ny", 0, 0}, {"z", 1, 1}}},
        {"\"abc\"def,g", ',', {{"abc\"def,g", 1, 1}}},
        {"\"abc\"def,g\",h", ',', {{"abc\"def,g", 0, 0}, {"h", 1, 1}}},
        {"a,,b\n\nc", ',', {{"a", 0, 0}, {"", 0, 0}, {"b", 1, 0}, {"", 1, 0}, {"c", 1, 1}}},
        {"\"x\"", ',', {{"x", 1, 1}}},
        {"\"x\"\r\ny", ',', {{"x", 1, 0}, {"y", 1, 1}}},
        {"a\rb,c", ',', {{"a\rb", 0, 0}, {"c", 1, 1}}},
        {"a\tb;c", '\t', {{"a", 0, 0}, {"b;c", 1, 1}}},
        {"", ',', {{"", 1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        m_file.Close();
        OpenWith(c.bytes);
        EXPECT_EQ(ReadAll(c.separator), c.fields);
    }
}

TEST_F(CFileCSVRead, AZeroByteEndsTheData)
{
    // The explicit length keeps the zero byte and the three bytes behind it in the file.
    OpenWith(std::string("a,b\0c,d", 7));
    EXPECT_EQ(ReadAll(','), (std::vector<Field>{{"a", 0, 0}, {"b", 1, 1}}));
    EXPECT_TRUE(m_file.IsEndedAtZero());
    m_file.Close();
    OpenWith("a,b");
    ReadAll(',');
    // The same object saw a zero byte in the previous file, so this also requires the mark to be
    // reset.
    EXPECT_FALSE(m_file.IsEndedAtZero());
}

TEST_F(CFileCSVRead, AfterTheEndEveryReadReportsItAgain)
{
    OpenWith("a");
    ReadAll(',');
    char buffer[CFileCSV::kFieldBufferChars];
    int eor = 0, eof = 0;
    char* text = m_file.ReadField(',', buffer, eor, eof, FALSE);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(eor, 1);
    EXPECT_EQ(eof, 1);
    EXPECT_EQ(m_file.GetByte(), 0);
}

TEST_F(CFileCSVRead, LongFieldsComeWholeInABlockOfTheirOwn)
{
    const std::string longText(5000, 'x');
    OpenWith("\"" + longText + "\",y");
    char buffer[CFileCSV::kFieldBufferChars];
    int eor = 0, eof = 0;
    char* text = m_file.ReadField(',', buffer, eor, eof, FALSE);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, buffer);
    EXPECT_EQ(std::string(text), longText);
    CFileCSV::FreeText(text, buffer);

    m_file.Close();
    // Each character is followed by a zero byte, the low-byte-first order that encoding 3 reads.
    std::string utf16;
    for (char ch : longText + ",z")
        utf16 += std::string{ch, '\0'};
    OpenWith(utf16);
    EXPECT_EQ(ReadAllW(u',', 3), (std::vector<Field>{{longText, 0, 0}, {"z", 1, 1}}));
}

TEST_F(CFileCSVRead, SixteenBitUnitsInBothByteOrders)
{
    // Encoding 3 takes 41 00 as A, while encoding 2 below takes 00 41 as A.
    OpenWith(std::string("\x41\x00\x2C\x00\x42\x00\x0A\x00", 8));
    EXPECT_EQ(ReadAllW(u',', 3), (std::vector<Field>{{"A", 0, 0}, {"B", 1, 0}, {"", 1, 1}}));
    m_file.Close();
    // A lone byte at the end is the end of the data.
    OpenWith(std::string("\x00\x41\x00\x2C\x00\x42\x00", 7));
    EXPECT_EQ(ReadAllW(u',', 2), (std::vector<Field>{{"A", 0, 0}, {"B", 1, 1}}));
}

TEST_F(CFileCSVRead, OemFieldsBecomeAnsi)
{
    OpenWith("\x81\x84,x");  // ü ä in the OEM page
    char buffer[CFileCSV::kFieldBufferChars];
    int eor = 0, eof = 0;
    char* text = m_file.ReadField(',', buffer, eor, eof, TRUE);
    EXPECT_STREQ(text, "\xFC\xE4");
}

TEST_F(CFileCSVRead, LinesEndAtLineFeeds)
{
    std::string bytes;
    for (char16_t unit : std::u16string(u"one\r\ntwo words\n\nlast"))
        bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
    OpenWith(bytes);
    std::vector<Field> lines;
    for (int guard = 0; guard < 10; ++guard) {
        char16_t buffer[CFileCSV::kFieldBufferUnits];
        int eol = 0, eof = 0;
        char16_t* text = m_file.ReadLineW(buffer, eol, eof, 3);
        ASSERT_NE(text, nullptr);
        lines.push_back({CStringA(CString(text)).GetString(), eol, eof});
        if (eof)
            break;
    }
    // The carriage return before a line feed is dropped. The last line has no line feed, yet it
    // reports both ends and no empty line follows it.
    EXPECT_EQ(lines, (std::vector<Field>{{"one", 1, 0}, {"two words", 1, 0}, {"", 1, 0}, {"last", 1, 1}}));
}

// With a comma every field is quoted except an empty last one. With a tab only fields that hold a
// comma or a quote are quoted here, and a lone carriage return does not cause quoting.
TEST(CFileCSVWrite, FieldsAreQuotedAsTheSeparatorAsks)
{
    TempDir dir;
    const struct {
        char separator;
        std::vector<std::string> fields;
        const char* written;
    } cases[] = {
        {',', {"a", "b", "c"}, "\"a\",\"b\",\"c\"\r\n"},
        {',', {"a", "", "c"}, "\"a\",\"\",\"c\"\r\n"},
        {',', {"a", ""}, "\"a\",\r\n"},
        {'\t', {"a", "b,c"}, "a\t\"b,c\"\r\n"},
        {'\t', {"say \"x\"", "cr\ronly"}, "\"say \"\"x\"\"\"\tcr\ronly\r\n"},
    };
    for (const auto& c : cases) {
        CFileCSV file;
        ASSERT_TRUE(file.Open(dir.WFile("out.csv"), CFile::modeCreate | CFile::modeWrite));
        // The fourth argument marks the last field, which is followed by the line end instead of a
        // separator.
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(file.WriteField(c.separator, c.fields[i].data(), int(c.fields[i].size()), i + 1 == c.fields.size(), FALSE), 1);
        file.Close();
        EXPECT_EQ(testsupport::ReadFileBytes(dir.File("out.csv")), c.written);
    }
}

TEST(CFileCSVWrite, OemPiecesAreConverted)
{
    TempDir dir;
    CFileCSV file;
    ASSERT_TRUE(file.Open(dir.WFile("out.csv"), CFile::modeCreate | CFile::modeWrite));
    file.WriteField(';', "\xFC", 1, TRUE, TRUE);
    file.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("out.csv")), "\x81\r\n");
}

} // namespace

TEST_F(CFileCSVRead, AFieldOrLinePastTheBoundIsCutAndReadToItsEnd)
{
    // A quoted field of 5 MB with quotes, separators and line ends inside, then a short one: the first
    // keeps its first kMaxFieldUnits bytes and says it was cut, the second comes whole.
    std::string big;
    // Each 7-byte piece decodes to 6 because the doubled quote becomes one. The loop adds 748,983
    // pieces, about 4.49 million decoded bytes, and the bound must lie below that for the cut to
    // happen.
    while (big.size() < (size_t(5) << 20))
        big += "x,\"\"y\r\n";
    OpenWith("\"" + big + "\",short\n");
    char buffer[CFileCSV::kFieldBufferChars];
    int eor = 0, eof = 0;
    char* text = m_file.ReadField(',', buffer, eor, eof, FALSE);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), size_t(CFileCSV::kMaxFieldUnits));
    EXPECT_EQ(std::string(text, 8), "x,\"y\r\nx,");
    EXPECT_TRUE(m_file.WasCut());
    EXPECT_EQ(eor, 0);
    CFileCSV::FreeText(text, buffer);
    // Getting "short" shows that the cut field was still read up to its closing quote; otherwise
    // this read would resume inside it.
    text = m_file.ReadField(',', buffer, eor, eof, FALSE);
    EXPECT_STREQ(text, "short");
    EXPECT_FALSE(m_file.WasCut());
    EXPECT_EQ(eor, 1);
    m_file.Close();

    // A line of 5 M units.
    std::string utf16;
    for (size_t i = 0; i < (size_t(5) << 20); ++i)
        utf16 += std::string{'a', '\0'};
    // A line feed and the letter b as low-byte-first units; the length is given because of the
    // zero bytes.
    utf16 += std::string("\n\0b\0", 4);
    OpenWith(utf16);
    char16_t units[CFileCSV::kFieldBufferUnits];
    int eol = 0;
    char16_t* line = m_file.ReadLineW(units, eol, eof, 3);
    ASSERT_NE(line, nullptr);
    // The bound counts 16-bit units here, so the line may take twice as many bytes as a cut 8-bit
    // field.
    EXPECT_EQ(std::char_traits<char16_t>::length(line), size_t(CFileCSV::kMaxFieldUnits));
    EXPECT_TRUE(m_file.WasCut());
    CFileCSV::FreeText(line, units);
    line = m_file.ReadLineW(units, eol, eof, 3);
    EXPECT_EQ(std::u16string(line), u"b");
    EXPECT_FALSE(m_file.WasCut());
}
