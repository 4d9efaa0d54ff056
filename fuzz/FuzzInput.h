// FuzzInput: how the fuzz targets read their input (leading bytes as choices, the rest as the data
// under test) and FUZZ_CHECK, which ends the run when the code under test breaks one of its
// promises, so the fuzzer keeps the input as a finding and the corpus replay fails on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace fuzzinput {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, condition);
    std::abort();
}

} // namespace fuzzinput

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : fuzzinput::Fail(#condition, __FILE__, __LINE__))

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // The next byte; 0 once the input is used up.
    uint8_t TakeByte() { return m_position < m_size ? m_data[m_position++] : 0; }
    // The next count bytes, fewer at the end of the input.
    std::vector<uint8_t> TakeBytes(size_t count)
    {
        const size_t n = count < Remaining() ? count : Remaining();
        std::vector<uint8_t> bytes(m_data + m_position, m_data + m_position + n);
        m_position += n;
        return bytes;
    }
    // The rest of the input.
    std::vector<uint8_t> TakeRest() { return TakeBytes(Remaining()); }
    // The rest as a text; a zero byte ends it, as it would end a text read from a file or the network.
    std::string TakeRestAsText()
    {
        std::string text(reinterpret_cast<const char*>(m_data + m_position), Remaining());
        m_position = m_size;
        return text.substr(0, text.find('\0'));
    }
    size_t Remaining() const { return m_size - m_position; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// The input as a file of its own in memory, for the readers that open a path as they open a user's
// file; closed, and so gone, with the object.
class FuzzMemoryFile {
public:
    FuzzMemoryFile(const uint8_t* data, size_t size) : m_fd(::memfd_create("fuzzinput", MFD_CLOEXEC))
    {
        if (m_fd < 0 || ::write(m_fd, data, size) != ssize_t(size))
            fuzzinput::Fail("memory file", __FILE__, __LINE__);
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~FuzzMemoryFile() { ::close(m_fd); }
    FuzzMemoryFile(const FuzzMemoryFile&) = delete;
    FuzzMemoryFile& operator=(const FuzzMemoryFile&) = delete;

    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_fd; }

private:
    int m_fd;
    std::string m_path;
};
