// Fuzzes the reads of CByteStream, the form in which items store their binary fields. The input's
// first byte counts the operation bytes that follow it; the rest is the stream. Each operation byte
// picks a read (its value modulo 12; raw reads and skips take value / 12 bytes). A read that
// succeeds moves the cursor by exactly what it read; a read that fails throws and leaves the cursor
// where it was.
#include "core/text/CByteStream.h"
#include "fuzz/FuzzInput.h"
#include "platform/base/Exceptions.h"

#include <cstdint>
#include <vector>

namespace {

enum Read {
    kRaw, kSkip, kInt, kUint, kByte, kShort, kWord, kInt64, kString, kStringA, kUint64, kDouble, kReadCount
};

// Runs one read; returns the bytes it should have consumed.
size_t RunRead(CByteStream& stream, uint8_t operation)
{
    const size_t count = operation / kReadCount;
    switch (operation % kReadCount) {
    case kRaw: {
        std::vector<BYTE> bytes(count);
        stream.Read(bytes.data(), count);
        return count;
    }
    case kSkip: stream.Skip(count); return count;
    case kInt: { int32_t v; stream.ReadInt(v); return 4; }
    case kUint: { uint32_t v; stream.ReadInt(v); return 4; }
    case kByte: { BYTE v; stream.ReadByte(v); return 1; }
    case kShort: { int16_t v; stream.ReadShort(v); return 2; }
    case kWord: { uint16_t v; stream.ReadWord(v); return 2; }
    case kInt64: { int64_t v; stream.ReadInt64(v); return 8; }
    case kString: {
        CStringW text;
        stream.ReadString(text);
        return 4 + 2 * size_t(text.GetLength());
    }
    case kStringA: {
        CStringA text;
        stream.ReadStringA(text);
        return 4 + size_t(text.GetLength());
    }
    case kUint64: { uint64_t v; stream.ReadInt64(v); return 8; }
    default: { double v; stream.ReadDouble(v); return 8; }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::vector<uint8_t> operations = input.TakeBytes(input.TakeByte());
    const std::vector<uint8_t> bytes = input.TakeRest();

    CByteStream stream;
    stream.Wrap(bytes.data(), bytes.size());
    for (uint8_t operation : operations) {
        const size_t before = stream.GetWrittenLength();
        size_t expected = 0;
        bool failed = false;
        try {
            expected = RunRead(stream, operation);
        } catch (CException* e) {
            e->Delete();
            failed = true;
        }
        FUZZ_CHECK(stream.m_pStart <= stream.m_pCursor && stream.m_pCursor <= stream.m_pEnd);
        if (failed)
            FUZZ_CHECK(stream.GetWrittenLength() == before);
        else
            FUZZ_CHECK(stream.GetWrittenLength() == before + expected);
        FUZZ_CHECK(stream.GetBufferSize() == bytes.size());
    }
    return 0;
}
