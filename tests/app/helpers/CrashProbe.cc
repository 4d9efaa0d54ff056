// A program that installs the crash handler with the given report helper and then crashes the way
// it is told: "null" (a write through a null pointer), "abort", "recursion" (endless recursion until
// the stack is exhausted) or "thread-null" (the null write on a thread of the platform). It logs into
// the program's log first and prints the dump path the handler chose.
#include "app/CCrashHandler.h"
#include "core/log/CLogMan.h"
#include "core/log/ProgramLogPath.h"
#include "platform/kernel/KernelObjects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile int* volatile g_null = nullptr;
volatile bool g_deeper = true;

int Recurse(int depth)
{
    volatile char pad[512];
    pad[0] = char(depth);
    if (g_deeper)
        return Recurse(depth + 1) + pad[0];
    return pad[0];
}

DWORD NullWrite(void*)
{
    *g_null = 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    GetAppLog()->OpenLogFile(GetProgramLogPath(), 'M', TRUE, 0);
    QLOG_LINE(CString(u"probe started"), 0);
    GetAppLog()->Flush();
    if (!InstallCrashHandler(argv[2]))
        return 3;
    std::printf("dump %s\n", GetCrashHandler()->GetDumpPath().c_str());
    std::fflush(stdout);
    if (std::strcmp(argv[1], "null") == 0)
        NullWrite(nullptr);
    else if (std::strcmp(argv[1], "abort") == 0)
        std::abort();
    else if (std::strcmp(argv[1], "recursion") == 0)
        return Recurse(0);
    else if (std::strcmp(argv[1], "thread-null") == 0) {
        HANDLE thread = CreateThread(nullptr, 0, NullWrite, nullptr, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
    }
    return 0;
}
