/*
 * Converts between bytes and Base64 text with one encoder and one decoder, each offered both for a
 * caller's own buffer and for a standard container. Decoding takes two steps: the whole text is
 * checked and a refusal logged, and only then are its groups turned into bytes. DecodeInto relies
 * on that check and makes none of its own, so it must not be given unchecked text.
 */
#include "core/text/Base64.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Real table entries run from 0 to 63, so this mark cannot be mistaken for one.
constexpr BYTE kNotBase64 = 0xFF;

constexpr std::array<BYTE, 256> MakeDecodeTable()
{
    std::array<BYTE, 256> table{};
    for (auto& entry : table)
        entry = kNotBase64;
    // Built from the encoder's alphabet, so the two directions cannot disagree.
    for (int i = 0; i < 64; ++i)
        table[BYTE(kAlphabet[i])] = BYTE(i);
    return table;
}

// All 256 byte values are covered, so no character can index outside the table.
constexpr std::array<BYTE, 256> kDecodeTable = MakeDecodeTable();

void EncodeInto(const BYTE* in, size_t count, char* out)
{
    size_t o = 0;
    for (size_t i = 0; i < count; i += 3) {
        const size_t left = count - i;
        // Bytes missing from the last group count as zero: the single byte 0x4D gives v =
        // 0x4D0000, whose first two six-bit parts are 19 and 16, so the output is "TQ==".
        const DWORD v = DWORD(in[i]) << 16 | (left > 1 ? DWORD(in[i + 1]) << 8 : 0) | (left > 2 ? in[i + 2] : 0);
        out[o++] = kAlphabet[(v >> 18) & 0x3F];
        out[o++] = kAlphabet[(v >> 12) & 0x3F];
        out[o++] = left > 1 ? kAlphabet[(v >> 6) & 0x3F] : '=';
        out[o++] = left > 2 ? kAlphabet[v & 0x3F] : '=';
    }
    out[o] = 0;
}

// Why the text is not Base64, or an empty text when it is.
CString FindBase64Problem(std::string_view text)
{
    CString problem;
    if (text.size() % 4 != 0) {
        problem.Format(u"Base64 text of %d characters is not a whole number of 4-character groups", int(text.size()));
        return problem;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const BYTE c = BYTE(text[i]);
        if (kDecodeTable[c] != kNotBase64)
            continue;
        // "=" may only pad the last group: "xx==" or "xxx=".
        const size_t fromEnd = text.size() - i;
        // This refuses "xx=x", where the last character is not "=", and "x===", whose first "="
        // stands three from the end.
        const bool padding = c == '=' && (fromEnd == 1 || (fromEnd == 2 && text.back() == '='));
        if (!padding) {
            problem.Format(u"Base64 text has the invalid character 0x%02X at position %d", unsigned(c), int(i));
            return problem;
        }
    }
    return problem;
}

size_t DecodeInto(std::string_view text, BYTE* out)
{
    size_t written = 0;
    for (size_t i = 0; i < text.size(); i += 4) {
        // Padding must be turned into zero bits here, because its table entry is 0xFF and would
        // spill into the neighbouring parts. "TQ==" gives 19 << 18 | 16 << 12 = 0x4D0000, of which
        // only the top byte is written.
        auto d = [&](size_t k) { return text[i + k] == '=' ? DWORD(0) : DWORD(kDecodeTable[BYTE(text[i + k])]); };
        const DWORD v = d(0) << 18 | d(1) << 12 | d(2) << 6 | d(3);
        out[written++] = BYTE(v >> 16);
        if (text[i + 2] != '=')
            out[written++] = BYTE(v >> 8);
        if (text[i + 3] != '=')
            out[written++] = BYTE(v);
    }
    return written;
}

// Callers pass their own line, so the log entry shows which of the decoding functions refused the
// text.
bool CheckBase64(std::string_view text, int line)
{
    CString problem = FindBase64Problem(text);
    if (problem.IsEmpty())
        return true;
    GetAppLog()->LogError(QRVN_E_INVALID_DATA, problem, CString(), 3, __FILE__, line);
    return false;
}

} // namespace

int Base64Encode(const void* bytes, char* output, int count)
{
    if (!output)
        return 0;
    const size_t length = count < 0 ? platform::StrLen(static_cast<const char*>(bytes)) : size_t(count);
    if (!bytes || length == 0) {
        output[0] = 0;
        return 0;
    }
    EncodeInto(static_cast<const BYTE*>(bytes), length, output);
    return int(Base64EncodedLength(length));
}

int Base64Decode(const char* text, BYTE* output, int count)
{
    const size_t length = count < 0 ? platform::StrLen(text) : size_t(count);
    if (!text || length == 0)
        return 0;
    const std::string_view view(text, length);
    if (!CheckBase64(view, __LINE__) || !output)
        return kBase64Invalid;
    return int(DecodeInto(view, output));
}

std::string Base64EncodeToString(const void* bytes, size_t count)
{
    if (!bytes || count == 0)
        return std::string();
    // The extra character takes the terminating zero that EncodeInto writes; pop_back then removes
    // it from the text.
    std::string text(Base64EncodedLength(count) + 1, '\0');
    EncodeInto(static_cast<const BYTE*>(bytes), count, text.data());
    text.pop_back();
    return text;
}

HRESULT Base64DecodeToBytes(std::string_view text, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (!CheckBase64(text, __LINE__))
        return QRVN_E_INVALID_DATA;
    // Three bytes per group is the upper limit; the second resize cuts off what padding did not
    // fill, so "TQ==" goes from 3 bytes to 1. An empty text passes the check and gives no bytes
    // with S_OK.
    bytes.resize(text.size() / 4 * 3);
    bytes.resize(DecodeInto(text, bytes.data()));
    return S_OK;
}
