/*
 * Checks Base64 in both directions against the published vectors, then with binary data, then with
 * malformed text. The raw-buffer functions and the variants returning a string or a byte vector
 * get the same input, so the two kinds must agree. The buffers are filled with marker bytes first,
 * so a missing terminator or an unwanted write shows up.
 */
#include "core/log/ResultCodesProgram.h"
#include "core/text/Base64.h"


#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// RFC 4648, section 10.
const struct {
    const char* plain;
    const char* encoded;
} kVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};
} // namespace

TEST(Base64, EncodesTheRfcVectors)
{
    for (const auto& v : kVectors) {
        char out[32];
        // The fill makes a missing terminator visible: without one, EXPECT_STREQ would run on into
        // the X characters.
        std::memset(out, 'X', sizeof out);
        const int n = Base64Encode(v.plain, out, int(std::strlen(v.plain)));
        EXPECT_EQ(n, int(std::strlen(v.encoded))) << v.plain;
        EXPECT_STREQ(out, v.encoded) << v.plain;
        EXPECT_EQ(Base64Encode(v.plain, out, -1), n) << "zero-terminated input: " << v.plain;
        EXPECT_EQ(Base64EncodeToString(v.plain, std::strlen(v.plain)), v.encoded);
        EXPECT_EQ(Base64EncodedLength(std::strlen(v.plain)), std::strlen(v.encoded));
    }
}

TEST(Base64, DecodesTheRfcVectors)
{
    for (const auto& v : kVectors) {
        BYTE out[16] = {};
        const int n = Base64Decode(v.encoded, out, int(std::strlen(v.encoded)));
        EXPECT_EQ(n, int(std::strlen(v.plain))) << v.encoded;
        // A negative result would turn into a huge size_t, so it is replaced by 0 and the test
        // fails instead of reading far past out.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n > 0 ? n : 0)), v.plain);
        EXPECT_EQ(Base64Decode(v.encoded, out, -1), n) << v.encoded;
        std::vector<BYTE> bytes;
        EXPECT_EQ(Base64DecodeToBytes(v.encoded, bytes), S_OK);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), v.plain);
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::vector<BYTE> all(256);
    // Counting down puts bytes above 0x7F first, so the short lengths test them too; the length
    // 256 covers each byte value.
    for (int i = 0; i < 256; ++i)
        all[size_t(i)] = BYTE(255 - i);
    // The lengths leave remainders 1, 2, 0, 2 and 1 when divided by 3, which covers both kinds of
    // padding and none.
    for (size_t length : {size_t(1), size_t(2), size_t(3), size_t(254), size_t(256)}) {
        const std::string text = Base64EncodeToString(all.data(), length);
        std::vector<BYTE> back(length + 2, 0xEE);
        EXPECT_EQ(Base64Decode(text.c_str(), back.data(), int(text.size())), int(length));
        back.resize(length);
        EXPECT_EQ(back, std::vector<BYTE>(all.begin(), all.begin() + std::ptrdiff_t(length)));
    }
}

TEST(Base64, RejectsTextThatIsNotBase64AndWritesNothing)
{
    const std::string cases[] = {
        "Zg=",        // not whole groups
        "Zm9vY",      // not whole groups
        "Zm9v\r\nYmFy", // line breaks are not allowed
        "Zm 9",       // blank
        "Zm9\x80",    // byte above 0x7F (would index past a 128-entry table)
        "Zm9\xFF",
        "Z===",       // padding too early
        "=Zg=",
        "Zg=a",       // "=" before a character
        "Zg==Zm9v",   // padding inside the text
        "Zm-_",       // the URL-safe alphabet is a different one
        std::string("Zm\0v", 4),
    };
    // The length is passed explicitly, so the zero byte inside the last case reaches the decoder
    // instead of ending the text.
    for (const auto& text : cases) {
        BYTE out[16];
        std::memset(out, 0xEE, sizeof out);
        EXPECT_EQ(Base64Decode(text.data(), out, int(text.size())), kBase64Invalid) << testing::PrintToString(text);
        EXPECT_EQ(out[0], 0xEE) << "nothing written: " << testing::PrintToString(text);
        // The vector starts with two bytes to show that a failed decode empties it and does not
        // leave old data behind.
        std::vector<BYTE> bytes = {1, 2};
        EXPECT_EQ(Base64DecodeToBytes(text, bytes), QRVN_E_INVALID_DATA) << testing::PrintToString(text);
        EXPECT_TRUE(bytes.empty());
    }
}
