// Fuzzes the CSV readers over a file as the import opens it: a memory-backed file of the bytes, read
// to its end by one of the three readers (8-bit fields, fields in units of an encoding, whole lines),
// with either separator, every encoding code and the OEM conversion. Whatever the bytes, reading
// ends, every field fits in what was read, and a field longer than the caller's buffer comes in a
// block of its own that FreeText gives back.
#include "core/paths/PathHelpers.h"
#include "exchange/csv/CFileCSV.h"
#include "fuzz/FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

// A file of the bytes that lives in memory only, open for the test's reader by its /proc path.
class MemoryFile {
public:
    explicit MemoryFile(const std::vector<uint8_t>& bytes) : m_fd(memfd_create("csv", 0))
    {
        if (m_fd >= 0 && !bytes.empty() && write(m_fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    CString Path() const { return CString(("/proc/self/fd/" + std::to_string(m_fd)).c_str()); }

private:
    int m_fd;
};

template <class T>
size_t TextLength(const T* text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const int reader = input.TakeByte() % 3;
    const char separator = input.TakeByte() % 2 ? ';' : ',';
    const int encoding = input.TakeByte() % 5;   // the codes of DetectFileEncoding and one it never gives
    const BOOL oem = input.TakeByte() % 2;
    const std::vector<uint8_t> bytes = input.TakeRest();
    MemoryFile memory(bytes);
    if (!memory.IsOpen())
        return 0;
    CFileCSV file;
    if (!file.Open(memory.Path(), CFile::modeRead | CFile::shareDenyNone))
        return 0;
    // Every call reads at least one unit (a separator or line end) until the end is reported.
    const size_t bound = bytes.size() + 2;
    size_t calls = 0;
    for (int endOfRecord = 0, endOfFile = 0; !endOfFile; ++calls) {
        FUZZ_CHECK(calls <= bound);
        if (reader == 0) {
            char buffer[CFileCSV::kFieldBufferChars];
            char* text = file.ReadField(separator, buffer, endOfRecord, endOfFile, oem);
            FUZZ_CHECK(text != nullptr);
            FUZZ_CHECK(TextLength(text) <= bytes.size());
            CFileCSV::FreeText(text, buffer);
        } else {
            char16_t buffer[CFileCSV::kFieldBufferUnits];
            char16_t* text = reader == 1 ? file.ReadFieldW(char16_t(separator), buffer, endOfRecord, endOfFile, encoding)
                                         : file.ReadLineW(buffer, endOfRecord, endOfFile, encoding);
            FUZZ_CHECK(text != nullptr);
            FUZZ_CHECK(TextLength(text) <= bytes.size());
            CFileCSV::FreeText(text, buffer);
        }
    }
    return 0;
}
