// CGzipDecoder: one gzip member (RFC 1952) inflated into memory: response bodies the server
// compressed, and compressed request bodies shown in the request log. The output grows in 64 KiB
// steps and is always followed by a zero byte; it never grows past the decoder's limit, so a small
// body cannot expand into all of memory.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <zlib.h>

#include <cstddef>
#include <memory>

class QRVN_ONLINE_EXPORT CGzipDecoder {
public:
    static constexpr DWORD kCapacityStep = 65536;
    static constexpr DWORD kDefaultOutputLimit = 256u * 1024 * 1024;
    static constexpr int kMalformed = -3;   // Z_DATA_ERROR: not a whole, correct gzip member

    CGzipDecoder(const BYTE* input, DWORD length, DWORD outputLimit = kDefaultOutputLimit);
    ~CGzipDecoder();
    CGzipDecoder(const CGzipDecoder&) = delete;
    CGzipDecoder& operator=(const CGzipDecoder&) = delete;

    // 1 when the member inflated whole with a matching CRC-32; 0 when the data ended early; else a
    // zlib code (kMalformed for a bad header or trailer, Z_MEM_ERROR past the limit). Logged.
    int Decode();
    // Checks the member header and starts the stream after it: 0, or kMalformed (logged).
    int SkipHeader();
    // Appends count bytes; the count appended (0 for none, and when the limit or memory refuses them).
    int AppendOutput(const BYTE* bytes, DWORD count);
    void EndInflate();
    void FreeOutput();

    const BYTE* GetOutput() const { return m_output.get(); }
    DWORD GetOutputLength() const { return m_outputLength; }
    DWORD GetOutputCapacity() const { return m_outputCapacity; }

private:
    int Inflate();
    int CheckTrailer() const;

    std::unique_ptr<BYTE[]> m_output;
    DWORD m_outputLength = 0;
    const BYTE* m_input;
    DWORD m_inputLength;
    DWORD m_outputCapacity = 0;
    DWORD m_outputLimit;
    z_stream m_stream{};
    bool m_streamOpen = false;
};

// Inflates a gzip member into out (exactly the inflated bytes); on failure out is untouched and the
// failure logged. Nothing for no input.
QRVN_ONLINE_EXPORT void GunzipBuffer(const BYTE* bytes, DWORD length, CStringA& out);
