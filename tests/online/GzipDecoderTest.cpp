/*
 * Compresses texts with zlib and checks that CGzipDecoder restores them, rejects damaged members
 * and stops at its output limit. One helper makes a gzip member, another runs a decoder over it
 * and copies the output out before the decoder and its buffer are gone. The last test goes one
 * level up, to the function that unpacks a response body according to its headers, and to the
 * header lookup.
 */
#include "online/CGzipDecoder.h"
#include "online/HttpHeaders.h"
#include "support/CapturedAppLog.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// A gzip member of the bytes as zlib writes one (no name), or with a file name in its header.
std::string Gzip(const std::string& bytes, const char* fileName = nullptr)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    gz_header header{};
    if (fileName) {
        header.name = reinterpret_cast<Bytef*>(const_cast<char*>(fileName));
        // The header has to be set before the first deflate call. zlib keeps just the pointer, so
        // header and name must live until the member is finished.
        deflateSetHeader(&stream, &header);
    }
    // The single deflate call with Z_FINISH has to complete the member, so the buffer is sized for
    // the worst case and cut to the real length afterwards.
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A result of 1 means success. Output is copied whenever the decoder has a buffer, even after a
// failure, so a caller must look at the result first.
int Decode(const std::string& member, DWORD limit = CGzipDecoder::kDefaultOutputLimit, std::string* output = nullptr)
{
    CGzipDecoder decoder(reinterpret_cast<const BYTE*>(member.data()), DWORD(member.size()), limit);
    const int result = decoder.Decode();
    if (output && decoder.GetOutput())
        output->assign(reinterpret_cast<const char*>(decoder.GetOutput()), decoder.GetOutputLength());
    return result;
}

std::string Text(size_t size)
{
    std::string text;
    for (size_t i = 0; text.size() < size; ++i)
        text += std::to_string(i * 7919 % 1000) + ' ';
    return text.substr(0, size);
}

} // namespace

TEST(GzipDecoder, WholeMembersInflateAndDamagedOnesFail)
{
    testsupport::CapturedAppLog log;
    const std::string body = Text(100000);
    const std::string member = Gzip(body);
    std::string wrongCrc = member;
    // The last 8 bytes are the checksum and the length, so this flips one bit in the first byte of
    // the checksum and leaves the compressed data intact.
    wrongCrc[wrongCrc.size() - 8] ^= 0x01;
    std::string reserved = member;
    // Byte 3 of the header holds the flags, and 0x20 is one of the bits that the gzip format
    // reserves and requires to be zero.
    reserved[3] |= 0x20;
    const std::string named = Gzip(body, "notes.txt");
    // 10 header bytes and the four letters "note" make 14.
    const std::string nameCut = named.substr(0, 14);   // the name's zero byte is not in the input
    const struct {
        const char* name;
        std::string member;
        int result;
    } cases[] = {
        {"whole", member, 1},
        {"with a file name", named, 1},
        {"trailer cut off", member.substr(0, member.size() - 8), CGzipDecoder::kMalformed},
        {"wrong CRC", wrongCrc, CGzipDecoder::kMalformed},
        {"reserved flag", reserved, CGzipDecoder::kMalformed},
        {"name without its end", nameCut, CGzipDecoder::kMalformed},
        {"not gzip", "plain text, not compressed", CGzipDecoder::kMalformed},
        {"empty", "", CGzipDecoder::kMalformed},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(Decode(c.member, CGzipDecoder::kDefaultOutputLimit, &output), c.result) << c.name;
        if (c.result == 1)
            EXPECT_EQ(output, body) << c.name;
    }
}

TEST(GzipDecoder, OutputGrowsIn64KiBStepsFollowedByAZeroByteUpToItsLimit)
{
    // 65536 bytes fill one step exactly and 65537 need a second. In the first case the zero byte
    // lies at index 65536, just past the reported capacity, so the buffer has to be larger than
    // the capacity says.
    for (const auto& [size, capacity] : {std::pair<size_t, DWORD>{65536, 65536}, {65537, 131072}}) {
        const std::string member = Gzip(Text(size));
        CGzipDecoder decoder(reinterpret_cast<const BYTE*>(member.data()), DWORD(member.size()));
        ASSERT_EQ(decoder.Decode(), 1);
        EXPECT_EQ(decoder.GetOutputLength(), size);
        EXPECT_EQ(decoder.GetOutputCapacity(), capacity);
        EXPECT_EQ(decoder.GetOutput()[size], 0);
    }
    // Going past the limit gives Z_MEM_ERROR and not kMalformed, so a caller can tell output that
    // is too large from damaged input.
    testsupport::CapturedAppLog log;
    // A bomb: 64 MiB of zeros compress to a few dozen KiB.
    EXPECT_EQ(Decode(Gzip(std::string(64 * 1024 * 1024, '\0')), 1024 * 1024), Z_MEM_ERROR);
}

TEST(GzipDecoder, ResponseBodiesInflateOnlyForTheGzipEncoding)
{
    testsupport::CapturedAppLog log;
    const std::string member = Gzip("{\"items\": []}");
    // Header name and value are compared without regard to case or trailing spaces, but "x-gzip"
    // does not count as gzip. The last member lacks its length field; a body that can't be
    // unpacked stays as it was received.
    const struct {
        HttpHeaderList headers;
        std::string body;
        std::string expected;
    } cases[] = {
        {{"HTTP/1.1 200 OK", "Content-Encoding: GZIP"}, member, "{\"items\": []}"},
        {{"content-encoding: gzip "}, member, "{\"items\": []}"},
        {{"Content-Encoding: x-gzip"}, member, member},
        {{"Content-Type: application/json"}, member, member},
        {{"Content-Encoding: gzip"}, member.substr(0, member.size() - 4), member.substr(0, member.size() - 4)},
    };
    for (const auto& c : cases) {
        CStringA body(c.body.data(), int(c.body.size()));
        DecodeResponseBody(c.headers, body);
        EXPECT_EQ(std::string(body.GetString(), size_t(body.GetLength())), c.expected) << c.headers.back().GetString();
    }
    // The first matching header wins, so "other" is not returned. With false as the last argument
    // the case has to match, and "etag: " no longer finds "ETag: ".
    EXPECT_EQ(FindHeaderValue({"ETag: \"abc\"", "Etag: other"}, "etag: ", true), "\"abc\"");
    EXPECT_EQ(FindHeaderValue({"ETag: \"abc\""}, "etag: ", false), "");
}
