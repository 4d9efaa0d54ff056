// The other process of the tests of named objects: creates the named mutex of its argument with
// initial ownership, as a starting program takes its single-instance mutex, reports on its standard
// output whether it was the first ("first", "exists" or "error <n>"), and keeps the mutex until its
// standard input ends.
#include "platform/base/CStringT.h"
#include "platform/kernel/KernelObjects.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::u16string name = platform::Utf8ToUtf16(argv[1]);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    const DWORD error = GetLastError();
    if (!mutex)
        std::printf("error %u\n", static_cast<unsigned>(error));
    else
        std::printf(error == ERROR_ALREADY_EXISTS ? "exists\n" : "first\n");
    std::fflush(stdout);
    char buffer[64];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
    if (mutex)
        CloseHandle(mutex);
    return 0;
}
