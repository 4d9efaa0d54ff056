/*
 * Checks how a byte stream grows, writes, reads, copies and wraps memory it does not own. Writing
 * and reading share one cursor, so a test that reads back its own data calls Rewind first.
 * GetWrittenLength is the distance from the start to that cursor, while GetRemaining runs to the
 * end of the buffer, including zeroed space that was never written. Failures arrive as exceptions
 * thrown by pointer, which the catching code has to release with Delete, and some of them must
 * also leave a line in the application log.
 */
#include "core/text/CByteStream.h"

#include "platform/base/Exceptions.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testsupport::CapturedAppLog;

namespace {

// Copies the bytes from the start of the buffer up to the cursor, so it must be called before
// Rewind, after which the result would be empty.
std::vector<BYTE> Written(const CByteStream& s)
{
    return std::vector<BYTE>(s.GetData(), s.GetData() + s.GetWrittenLength());
}

// The cause of the archive exception the call throws (by pointer), or -1 when it throws none.
int ArchiveCause(const std::function<void()>& call)
{
    try {
        call();
    } catch (CArchiveException* e) {
        // The cause is copied first because the exception object may not be used after Delete.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace

TEST(CByteStream, FixedValuesGrowToTheNextMultipleOf256StrictlyAbove)
{
    CByteStream s;
    s.WriteInt(7);
    // Four bytes are needed and the next multiple of 256 is 256. In the second half 508 + 4 = 512
    // is itself a multiple, yet the buffer goes on to 768.
    EXPECT_EQ(s.GetWrittenLength(), 4u);
    EXPECT_EQ(s.GetBufferSize(), 256u);

    // Raw bytes grow by exactly what is missing; a need of exactly 512 then rounds to 768.
    CByteStream t;
    std::vector<BYTE> raw(508, 0xAB);
    t.Write(raw.data(), raw.size());
    EXPECT_EQ(t.GetBufferSize(), 508u);
    t.WriteInt(1);
    EXPECT_EQ(t.GetBufferSize(), 768u);
    EXPECT_EQ(t.GetWrittenLength(), 512u);
    for (size_t i = t.GetWrittenLength(); i < t.GetBufferSize(); ++i)
        ASSERT_EQ(t.GetData()[i], 0) << "grown space must be zero at " << i;
    // 512 of 768 bytes are used, so 256 are free; the call reports these and not the 10 asked for.
    EXPECT_EQ(t.Reserve(10, true), 256u) << "enough room: the free bytes are returned";
}

TEST(CByteStream, WritersProduceLittleEndianBytes)
{
    // Texts are written as a four-byte count followed by the characters without a terminator. The
    // count is in characters, not bytes: wide "ab" gives 2 and then four bytes. A null text is
    // written like an empty one, as a count of 0.
    const struct {
        const char* name;
        std::function<void(CByteStream&)> write;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"int", [](CByteStream& s) { s.WriteInt(0x01020304); }, {4, 3, 2, 1}},
        {"negative int", [](CByteStream& s) { s.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"byte", [](CByteStream& s) { s.WriteByte(0x9A); }, {0x9A}},
        {"int64", [](CByteStream& s) { s.WriteInt64(0x0102030405060708); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"double 1.0", [](CByteStream& s) { s.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"empty wide text", [](CByteStream& s) { s.WriteStringW(u""); }, {0, 0, 0, 0}},
        {"null wide text", [](CByteStream& s) { s.WriteStringW(nullptr); }, {0, 0, 0, 0}},
        {"wide ab", [](CByteStream& s) { s.WriteStringW(u"ab"); }, {2, 0, 0, 0, 0x61, 0, 0x62, 0}},
        {"wide euro", [](CByteStream& s) { s.WriteStringW(u"\u20AC"); }, {1, 0, 0, 0, 0xAC, 0x20}},
        {"narrow ab", [](CByteStream& s) { s.WriteStringA("ab"); }, {2, 0, 0, 0, 0x61, 0x62}},
        {"raw", [](CByteStream& s) { s.Write("xyz", 3); }, {'x', 'y', 'z'}},
        {"raw nothing", [](CByteStream& s) { s.Write(nullptr, 0); }, {}},
    };
    for (const auto& c : cases) {
        CByteStream s;
        c.write(s);
        EXPECT_EQ(Written(s), c.bytes) << c.name;
    }
}

TEST(CByteStream, ValuesReadBackInTheOrderWritten)
{
    CByteStream s;
    s.WriteInt(-123456);
    s.WriteByte(200);
    s.WriteInt64(-5);
    s.WriteDouble(45000.25);
    // The last character lies outside the 16-bit range and takes two UTF-16 units, so the stored
    // count is 8, not 7.
    s.WriteStringW(u"Grüße \U0001F600");
    s.WriteStringA("narrow");
    s.WriteStringW(u"");
    // Read as little-endian 16-bit values these bytes are 0x1234 and 0xFFFE, the latter being -2
    // when signed.
    const BYTE tail[] = {0x34, 0x12, 0xFE, 0xFF};
    s.Write(tail, sizeof tail);
    // Reading must start at the first byte. Once everything is read back, the cursor stands where
    // writing stopped, which is what the last check relies on.
    s.Rewind();

    int32_t i = 0;
    BYTE b = 0;
    int64_t l = 0;
    double d = 0;
    // The old content shows that reading a text of length 0 replaces the target instead of leaving
    // it alone.
    CStringW w, empty(u"old");
    CStringA a;
    uint16_t word = 0;
    int16_t shortValue = 0;
    s.ReadInt(i).ReadByte(b).ReadInt64(l).ReadDouble(d).ReadString(w).ReadStringA(a).ReadString(empty);
    s.ReadWord(word).ReadShort(shortValue);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(b, 200);
    EXPECT_EQ(l, -5);
    EXPECT_EQ(d, 45000.25);
    EXPECT_EQ(w, CStringW(u"Grüße \U0001F600"));
    EXPECT_EQ(a, CStringA("narrow"));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(shortValue, -2);
    // The rest of the buffer is the zeroed growth.
    EXPECT_EQ(s.GetRemaining(), s.GetBufferSize() - s.GetWrittenLength());
}

TEST(CByteStream, FixedReadPastTheEndThrowsWithoutLoggingOrMoving)
{
    CapturedAppLog log;
    const std::string before = log.Text();
    const BYTE three[] = {1, 2, 3};
    CByteStream s;
    s.Wrap(three, sizeof three);
    int32_t value = 99;
    EXPECT_EQ(ArchiveCause([&] { s.ReadInt(value); }), CArchiveException::endOfFile);
    // A failed read must leave both the target and the cursor alone, so the three bytes can still
    // be read by smaller readers below.
    EXPECT_EQ(value, 99);
    EXPECT_EQ(s.GetRemaining(), 3u);
    double d = 0;
    EXPECT_EQ(ArchiveCause([&] { s.ReadDouble(d); }), CArchiveException::endOfFile);
    EXPECT_EQ(log.Text(), before) << "fixed-size readers do not log";

    uint16_t w = 0;
    BYTE b = 0;
    // Two bytes and one byte use up the three exactly; the end itself is not an error until one
    // more byte is asked for.
    EXPECT_EQ(ArchiveCause([&] { s.ReadWord(w).ReadByte(b); }), -1) << "reads ending exactly at the end succeed";
    EXPECT_EQ(s.GetRemaining(), 0u);
    EXPECT_EQ(ArchiveCause([&] { s.ReadByte(b); }), CArchiveException::endOfFile);
}

TEST(CByteStream, RawReadAndSkipPastTheEndThrowAndLog)
{
    CapturedAppLog log;
    const BYTE four[] = {1, 2, 3, 4};
    // A cause of -1 stands for a call that must not throw. The huge skip count would wrap around
    // if it were added to the cursor before the comparison, and could then pass as a small one.
    const struct {
        const char* name;
        std::function<void(CByteStream&)> call;
        size_t remainingAfter;
        int cause;
    } cases[] = {
        {"read all", [](CByteStream& s) { BYTE out[4]; s.Read(out, 4); }, 0, -1},
        {"skip all", [](CByteStream& s) { s.Skip(4); }, 0, -1},
        {"read nothing", [](CByteStream& s) { s.Read(nullptr, 0); }, 4, -1},
        {"read one too many", [](CByteStream& s) { BYTE out[5]; s.Read(out, 5); }, 4, CArchiveException::endOfFile},
        {"skip one too many", [](CByteStream& s) { s.Skip(5); }, 4, CArchiveException::endOfFile},
        {"skip far", [](CByteStream& s) { s.Skip(size_t(-1)); }, 4, CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        // The captured log keeps growing over the cases, so each case looks just at the part added
        // after this point.
        const size_t logBefore = log.Text().size();
        CByteStream s;
        s.Wrap(four, sizeof four);
        EXPECT_EQ(ArchiveCause([&] { c.call(s); }), c.cause) << c.name;
        EXPECT_EQ(s.GetRemaining(), c.remainingAfter) << c.name;
        const std::string added = log.Text().substr(logBefore);
        if (c.cause < 0) {
            EXPECT_EQ(added, "") << c.name;
        } else {
            EXPECT_NE(added.find(" * "), std::string::npos) << c.name << ": an error line, got " << added;
            EXPECT_NE(added.find("[ByteStream:"), std::string::npos) << c.name << ": " << added;
        }
    }
}

TEST(CByteStream, StringWithTooFewCharactersThrowsAndLogs)
{
    CapturedAppLog log;
    CByteStream s;
    // The count announces three characters, which need 6 bytes, but 4 follow.
    s.WriteInt(3);
    s.Write("\x61\x00\x62\x00", 4);
    CByteStream view;
    // The view ends at the eighth byte. Reading from s itself would find a third character in the
    // zeroed rest of its 256-byte buffer and would not fail.
    view.Wrap(s.GetData(), s.GetWrittenLength());
    CStringW text(u"kept");
    EXPECT_EQ(ArchiveCause([&] { view.ReadString(text); }), CArchiveException::endOfFile);
    EXPECT_EQ(text, CStringW(u"kept"));
    EXPECT_NE(log.Text().find("[ByteStream:"), std::string::npos);

    // A damaged count far beyond the data fails the same way, without trying to allocate for it.
    CByteStream huge;
    // The count asks for almost 4 GB of characters while 252 bytes are left behind it.
    huge.WriteInt(0x7FFFFFFF);
    huge.Rewind();
    EXPECT_EQ(ArchiveCause([&] { huge.ReadString(text); }), CArchiveException::endOfFile);
}

TEST(CByteStream, NegativeStringCountIsAnInvalidArgument)
{
    CByteStream s;
    // A negative count is reported by another exception type than missing data, so callers can
    // tell the two apart. The target text stays as it was here too.
    s.WriteInt(-1);
    s.Rewind();
    CStringW text(u"kept");
    bool invalid = false;
    try {
        s.ReadString(text);
    } catch (CInvalidArgException* e) {
        invalid = e->m_hr == E_INVALIDARG;
        e->Delete();
    }
    EXPECT_TRUE(invalid);
    EXPECT_EQ(text, CStringW(u"kept"));
}

// "A failed read never moves the cursor" holds for texts too: a reader that catches the failure
// may go on reading from where the text began.
TEST(CByteStream, FailedTextReadsLeaveTheCursorWhereItWas)
{
    // The first four cases fail after the count has been read, so the reader has to step back over
    // those four bytes; the last one fails within the count.
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        bool wide;
    } cases[] = {
        {"negative count, wide", {0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"negative count, narrow", {0xFE, 0xFF, 0xFF, 0xFF, 'a'}, false},
        {"too few characters, wide", {3, 0, 0, 0, 'a', 0, 'b', 0}, true},
        {"too few characters, narrow", {3, 0, 0, 0, 'a', 'b'}, false},
        {"count cut short", {1, 0}, true},
    };
    for (const auto& c : cases) {
        CByteStream s;
        s.Wrap(c.bytes.data(), c.bytes.size());
        CStringW wide(u"kept");
        CStringA narrow("kept");
        bool thrown = false;
        // The common base class is caught because a negative count and missing data throw
        // different types.
        try {
            if (c.wide)
                s.ReadString(wide);
            else
                s.ReadStringA(narrow);
        } catch (CException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << c.name;
        // For a wrapped buffer this length is simply the cursor's distance from the start, so 0
        // proves that it went back.
        EXPECT_EQ(s.GetWrittenLength(), 0u) << c.name;
        EXPECT_EQ(wide, CStringW(u"kept")) << c.name;
        EXPECT_EQ(narrow, CStringA("kept")) << c.name;
    }
}

TEST(CByteStream, CopyFromCopiesTheWholeBuffer)
{
    CByteStream source;
    source.WriteInt(0x11223344);
    source.WriteStringW(u"copy");
    ASSERT_EQ(source.GetBufferSize(), 256u);

    CByteStream copy;
    copy.WriteInt64(1); // replaced
    copy.CopyFrom(source);
    // The whole allocation is copied, not just the 16 bytes written: 4 for the number, 4 for the
    // count and 8 for the characters.
    EXPECT_EQ(copy.GetBufferSize(), 256u);
    EXPECT_EQ(copy.GetWrittenLength(), 0u) << "cursor at the start";
    EXPECT_NE(copy.GetData(), source.GetData());
    EXPECT_EQ(std::vector<BYTE>(copy.GetData(), copy.GetData() + 256),
              std::vector<BYTE>(source.GetData(), source.GetData() + 256));
    int32_t value = 0;
    CStringW text;
    copy.ReadInt(value).ReadString(text);
    EXPECT_EQ(value, 0x11223344);
    EXPECT_EQ(text, CStringW(u"copy"));

    // Copying a stream onto itself must keep its data; freeing the target's buffer first would
    // destroy the source. The first byte is 0x44, the low byte of 0x11223344.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.GetBufferSize(), 256u);
    EXPECT_EQ(copy.GetData()[0], 0x44);

    CByteStream empty;
    // A source without a buffer leaves the target without one as well, so the earlier content is
    // gone.
    copy.CopyFrom(empty);
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_EQ(copy.GetBufferSize(), 0u);
}

TEST(CByteStream, ForeignBufferIsReadInPlaceAndNeverFreed)
{
    // The bytes hold the number 5, the character count 1 and one wide "Z".
    std::vector<BYTE> buffer = {5, 0, 0, 0, 1, 0, 0, 0, u'Z', 0};
    {
        CByteStream s;
        s.Wrap(buffer.data(), buffer.size());
        EXPECT_EQ(s.GetData(), buffer.data());
        EXPECT_EQ(s.m_bOwnsBuffer, 0);
        int32_t value = 0;
        CStringW text;
        s.ReadInt(value).ReadString(text);
        EXPECT_EQ(value, 5);
        EXPECT_EQ(text, CStringW(u"Z"));
    } // a freed foreign buffer would be a double free when the vector goes
    {
        // The members set by hand, as callers of the original class do.
        CByteStream s;
        s.m_pStart = s.m_pCursor = buffer.data();
        s.m_pEnd = buffer.data() + buffer.size();
        s.m_bOwnsBuffer = 0;
        // Free drops the pointers to the foreign memory without releasing it and sets the
        // ownership flag back to 1, so that a buffer allocated later is the stream's own.
        s.Free();
        EXPECT_EQ(s.m_bOwnsBuffer, 1);
        EXPECT_EQ(s.GetData(), nullptr);
    }
    EXPECT_EQ(buffer[0], 5);
}
