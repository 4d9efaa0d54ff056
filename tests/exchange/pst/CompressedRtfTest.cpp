#include "exchange/pst/CompressedRtf.h"

#include "core/crypto/Crc32.h"
#include "core/log/ResultCodesProgram.h"
#include "support/CapturedAppLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void PutLittleEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A whole compressed body around the given contents, with a correct CRC unless told otherwise.
std::vector<uint8_t> Body(const std::vector<uint8_t>& contents, uint32_t rawSize, uint32_t type = pst::kRtfCompressed,
                          int crcDelta = 0)
{
    std::vector<uint8_t> body;
    PutLittleEndian32(body, uint32_t(contents.size() + 12));
    PutLittleEndian32(body, rawSize);
    PutLittleEndian32(body, type);
    const uint32_t crc = type == pst::kRtfCompressed ? CalcCrc32(contents.data(), contents.size(), false) : 0;
    PutLittleEndian32(body, crc + uint32_t(crcDelta));
    body.insert(body.end(), contents.begin(), contents.end());
    return body;
}

// The opening of [MS-OXRTFCP]'s first example: two references into the dictionary's prefix ("{\rtf1\ansi\"
// and "ansi"), six literals, then a literal, a reference to "\pard" and literals, then the end marker
// (a reference to the write position, 207 + 32 = 239 = 0x0EF).
const std::vector<uint8_t> kOpening = {0x03, 0x00, 0x0a, 0x00, 0x72, 0x63, 0x70, 0x67, 0x31, 0x32, 0x35,
                                       0x42, 0x32, 0x0a, 0xf3, 0x20, 0x68, 0x65, 0x6c, 0x0e, 0xf0};

} // namespace

TEST(CompressedRtf, ReferencesReadTheDictionaryAndTheEndMarkerStops)
{
    const std::vector<uint8_t> body = Body(kOpening, 32);
    std::string rtf;
    ASSERT_EQ(pst::DecompressRtf(body.data(), body.size(), rtf), S_OK);
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\\ansicpg1252\\pard hel");
}

TEST(CompressedRtf, AReferenceMayOverlapWhatItWrites)
{
    // "ab" as literals, then a reference to the "a" at 207 of length 6: "ababab"; then the end at 215.
    const std::vector<uint8_t> body = Body({0x0C, 'a', 'b', 0x0C, 0xF4, 0x0D, 0x70}, 100);
    std::string rtf;
    ASSERT_EQ(pst::DecompressRtf(body.data(), body.size(), rtf), S_OK);
    EXPECT_EQ(rtf, "abababab");
}

TEST(CompressedRtf, BrokenBodiesAreRefused)
{
    testsupport::CapturedAppLog log;
    const std::vector<uint8_t> good = Body(kOpening, 32);
    std::vector<uint8_t> cut(good.begin(), good.end() - 2);   // the header still promises every byte
    std::vector<uint8_t> noEnd = kOpening;
    noEnd.resize(noEnd.size() - 2);                           // CRC right, end marker missing
    const struct {
        const char* name;
        std::vector<uint8_t> body;
    } cases[] = {
        {"shorter than the header", {0x10, 0, 0}},
        {"sizes beyond the data", cut},
        {"wrong CRC", Body(kOpening, 32, pst::kRtfCompressed, 1)},
        {"unknown type", Body(kOpening, 32, 0x12345678)},
        {"no end marker", Body(noEnd, 32)},
        {"compressed size below the header", {0x04, 0, 0, 0, 0, 0, 0, 0, 0x4c, 0x5a, 0x46, 0x75, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::string rtf = "left over";
        EXPECT_EQ(pst::DecompressRtf(c.body.data(), c.body.size(), rtf), QRVN_E_INVALID_DATA) << c.name;
        EXPECT_TRUE(rtf.empty()) << c.name;
    }
}

TEST(CompressedRtf, UncompressedBodiesAndTheRawSize)
{
    const std::string text = "{\\rtf1 plain}";
    std::vector<uint8_t> raw(text.begin(), text.end());
    std::string rtf;
    const std::vector<uint8_t> mela = Body(raw, uint32_t(text.size()), pst::kRtfUncompressed);
    ASSERT_EQ(pst::DecompressRtf(mela.data(), mela.size(), rtf), S_OK);
    EXPECT_EQ(rtf, text);
    // Output never goes beyond the raw size the header gives.
    const std::vector<uint8_t> shortRaw = Body(kOpening, 5);
    ASSERT_EQ(pst::DecompressRtf(shortRaw.data(), shortRaw.size(), rtf), S_OK);
    EXPECT_EQ(rtf, "{\\rtf");
}

TEST(CompressedRtf, BodyBytesBecomeRtfEscapesAndZerosDoNotCutTheText)
{
    EXPECT_EQ(pst::EscapeRtfBytes("caf\xE9"), "caf\\'e9");
    EXPECT_EQ(pst::EscapeRtfBytes(std::string("ab\0cd\xFF", 6)), "abcd\\'ff");
}
