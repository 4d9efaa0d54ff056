/*
 * Compresses request bodies with zlib and inflates them again through CGzipDecoder.
 * GzipCompressString collects header, deflate data and trailer in a separate string and replaces
 * the body only at the end, so the failure paths leave the plain body usable. PrepareJsonBody
 * relies on this: it announces the encoding only after compression has succeeded.
 */
#include "online/GzipBodies.h"

#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"
#include "online/CGzipDecoder.h"
#include "online/CServiceBase.h"

#include <zlib.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t kWorkBufferSize = 16384;
constexpr size_t kOutputStep = 65536;
constexpr int kLoggedInputBytes = 256;
const unsigned char kGzipHeader[10] = {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 0};

// Lowest byte first: 0x01020304 is appended as 04 03 02 01. Bits above the lowest 32 are dropped
// where uLong is wider.
void AppendLittleEndian32(std::string& out, uLong value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Logs the full length but only the start of the body, which keeps large bodies out of the log.
void LogBodyFailure(const CStringA& body, const char* sourceFile, int sourceLine)
{
    CString text;
    text.Format(u"%d ", body.GetLength());
    text += Utf8ToWideN(body.GetString(), kLoggedInputBytes);
    GetAppLog()->LogError(E_FAIL, text, CString(), 3, sourceFile, sourceLine, TRUE, TRUE);
}

void LogZlibCode(int code, const char* what, int sourceLine)
{
    CString text = CString(u"zlib ") + CString(what) + u" " + CString(std::to_string(code).c_str());
    GetAppLog()->LogError(E_FAIL, text, CString(), 3, __FILE__, sourceLine, TRUE, TRUE);
}

} // namespace

bool GzipCompressString(CStringA& body)
{
    if (body.IsEmpty())
        return false;
    std::string output;
    // Grown in whole steps so that a large body is copied once per step, not once per round.
    output.reserve(kOutputStep);
    output.append(reinterpret_cast<const char*>(kGzipHeader), sizeof kGzipHeader);

    z_stream stream{};
    // The negative window size makes zlib emit raw deflate data without a wrapper of its own,
    // which is why the header and the trailer are added by hand.
    int code = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) {
        LogZlibCode(code, "deflateInit2", __LINE__);
        LogBodyFailure(body, __FILE__, __LINE__);
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.GetString()));
    stream.avail_in = uInt(body.GetLength());
    unsigned char work[kWorkBufferSize];
    // All input is given at once with Z_FINISH. A completely filled work buffer may mean that more
    // output is waiting, so the loop ends only when a round leaves room in it.
    do {
        stream.next_out = work;
        stream.avail_out = kWorkBufferSize;
        code = deflate(&stream, Z_FINISH);
        if (code != Z_OK && code != Z_STREAM_END) {
            LogZlibCode(code, "deflate", __LINE__);
            break;
        }
        const size_t produced = kWorkBufferSize - stream.avail_out;
        // Rounds up to a whole step. After three full rounds the output holds 49162 bytes; a
        // fourth needs 65546, so 131072 are reserved.
        if (output.size() + produced > output.capacity())
            output.reserve((output.size() + produced + kOutputStep) / kOutputStep * kOutputStep);
        output.append(reinterpret_cast<const char*>(work), produced);
    } while (stream.avail_out == 0);
    const int endCode = deflateEnd(&stream);
    // An end code after a failed deflate would only repeat that failure, so it is logged just for
    // a finished stream; it does not make the call fail.
    if (endCode != Z_OK && code == Z_STREAM_END)
        LogZlibCode(endCode, "deflateEnd", __LINE__);
    if (code != Z_STREAM_END) {
        LogBodyFailure(body, __FILE__, __LINE__);
        return false;
    }
    // Checksum and length describe the uncompressed bytes, so both must be taken before body is
    // replaced.
    AppendLittleEndian32(output, crc32(0, reinterpret_cast<const Bytef*>(body.GetString()), uInt(body.GetLength())));
    AppendLittleEndian32(output, uLong(uint32_t(body.GetLength())));
    body = CStringA(std::move(output));
    return true;
}

void GzipDecompressString(CStringA& body)
{
    if (body.IsEmpty())
        return;
    CGzipDecoder decoder(reinterpret_cast<const BYTE*>(body.GetString()), DWORD(body.GetLength()));
    if (decoder.Decode() != 1) {
        LogBodyFailure(body, __FILE__, __LINE__);
        return;
    }
    body = CStringA(reinterpret_cast<const char*>(decoder.GetOutput()), int(decoder.GetOutputLength()));
}

// False covers the switch being off, an empty body and a failed compression; in the last two cases
// the Accept-Encoding line has already been added and stays.
bool PrepareJsonBody(const CServiceBase& service, CStringA& body, HttpHeaderList& headers)
{
    headers.push_back("Content-Type: application/json");
    if (!service.m_gzip)
        return false;
    headers.push_back("Accept-Encoding: gzip");
    if (!GzipCompressString(body))
        return false;
    headers.push_back("Content-Encoding: gzip");
    return true;
}
