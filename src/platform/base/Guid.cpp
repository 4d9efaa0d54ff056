#include "platform/base/Guid.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sys/random.h>

namespace {

// Random bytes are drawn from the kernel a batch at a time: a long import makes one GUID per item, and
// a system call for every 16 bytes cost more than the rest of the item's identifier. Each thread keeps
// its own batch; a forked child throws its inherited batch away, so that parent and child never hand
// out the same bytes.
constexpr size_t kGuidBytes = 16;
constexpr size_t kBatchGuids = 64;

std::atomic<unsigned> g_forkGeneration{0};

void CountFork() { g_forkGeneration.fetch_add(1, std::memory_order_relaxed); }

struct RandomBatch {
    uint8_t bytes[kGuidBytes * kBatchGuids];
    size_t used = sizeof bytes; // empty until the first draw
    unsigned generation = 0;
};

// Fills `bytes` from the kernel; 0 or the errno value.
int DrawRandom(uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::getrandom(bytes + done, count - done, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}

// The next 16 random bytes of the calling thread's batch; 0 or the errno value of a failed draw.
int NextRandomGuidBytes(uint8_t* out)
{
    static const bool watchingForks = [] { return ::pthread_atfork(nullptr, nullptr, &CountFork) == 0; }();
    thread_local RandomBatch batch;
    const unsigned generation = g_forkGeneration.load(std::memory_order_relaxed);
    if (!watchingForks || batch.generation != generation)
        batch.used = sizeof batch.bytes;
    if (batch.used == sizeof batch.bytes) {
        if (const int error = DrawRandom(batch.bytes, sizeof batch.bytes))
            return error;
        batch.used = 0;
        batch.generation = generation;
    }
    std::memcpy(out, batch.bytes + batch.used, kGuidBytes);
    // Bytes handed out are not kept.
    std::memset(batch.bytes + batch.used, 0, kGuidBytes);
    batch.used += kGuidBytes;
    return 0;
}

} // namespace

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_POINTER;
    uint8_t bytes[kGuidBytes];
    if (const int error = NextRandomGuidBytes(bytes))
        return HRESULT_FROM_WIN32(Win32ErrorFromErrno(error));
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80); // the standard variant
    guid->Data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    guid->Data2 = uint16_t((bytes[4] << 8) | bytes[5]);
    guid->Data3 = uint16_t((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}
