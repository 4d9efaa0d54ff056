/*
 * Fills the caller's memory record from two kernel sources: sysinfo gives the totals and swap,
 * /proc/meminfo the memory that can be had without swapping. The record's size field is checked
 * first, and fields are written only once sysinfo has succeeded, so a failed call leaves the
 * record as it was.
 */
#include "platform/base/MemoryStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/sysinfo.h>

namespace {

// MemAvailable of /proc/meminfo in bytes; 0 when the kernel does not report it.
ULONGLONG ReadAvailableMemory()
{
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, file)) {
        // A line with another label converts nothing, so the loop reads on until the label
        // matches; kib stays 0 if none does.
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1)
            break;
    }
    std::fclose(file);
    return ULONGLONG(kib) * 1024;
}

} // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return FALSE;
    }
    // sysinfo counts in blocks of mem_unit bytes, so each figure below is widened to 64 bits
    // before it is multiplied.
    const ULONGLONG unit = info.mem_unit ? info.mem_unit : 1;
    status->ullTotalPhys = ULONGLONG(info.totalram) * unit;
    status->ullAvailPhys = ReadAvailableMemory();
    // Zero also covers a /proc/meminfo that could not be opened; free plus buffer memory then
    // stands in.
    if (status->ullAvailPhys == 0)
        status->ullAvailPhys = ULONGLONG(info.freeram + info.bufferram) * unit;
    status->ullTotalPageFile = status->ullTotalPhys + ULONGLONG(info.totalswap) * unit;
    status->ullAvailPageFile = status->ullAvailPhys + ULONGLONG(info.freeswap) * unit;
    // With 16 GiB in total and 4 GiB available this gives 100 - 25 = 75; the test avoids dividing
    // by zero.
    status->dwMemoryLoad = status->ullTotalPhys
                               ? DWORD(100 - status->ullAvailPhys * 100 / status->ullTotalPhys)
                               : 0;
    // A 64-bit process's address space: the user half of 48-bit virtual addresses.
    status->ullTotalVirtual = 0x00007FFFFFFEFFFFULL;
    status->ullAvailVirtual = status->ullTotalVirtual;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}
