/*
 * Turns a fatal signal into a dump file and a run of the report helper, then ends the process with
 * 255. Install does the preparation while the program is healthy: it fixes the paths in g_state,
 * loads the unwinder, provides signal stacks and hooks the signals. CrashSignalHandler later takes
 * its paths from there and formats text in stack buffers. Its nesting count separates the first
 * crash, which gets the full report, from later ones. g_handler owns the installed CCrashHandler,
 * whose destructor puts the former handlers back unless they are guarded.
 */
#include "app/CCrashHandler.h"

#include "core/log/CLogMan.h"
#include "core/log/CrashState.h"
#include "core/paths/Profile.h"
#include "platform/base/CStringT.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/kernel/KernelObjects.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace {

// Index i here belongs to m_previous[i], in installation and in restoring alike. That array has
// five places, so a sixth signal needs a larger one.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Must hold the handler's whole call chain, including CopyFile's 4096-byte buffer and the
// backtrace array. The same size is used to unmap the stack.
constexpr size_t kSignalStackSize = 64 * 1024;
// A fault this close to the stack pointer is in the stack's guard area: the stack is exhausted.
constexpr uintptr_t kGuardReach = 64 * 1024;
constexpr int kBacktraceDepth = 64;

// Everything the signal handler reads, fixed at installation: no heap, no locks at crash time.
struct HandlerState {
    char dumpPath[PATH_MAX] = {};
    char helperPath[PATH_MAX] = {};
    // Counts entries into the handler and is never lowered, because no path through the handler
    // returns.
    std::atomic<int> nesting{0};
    std::atomic<long> firstThread{0};
};
HandlerState g_state;

std::unique_ptr<CCrashHandler> g_handler;

// ---- async-signal-safe helpers ----------------------------------------------------------------

size_t Length(const char* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

void Put(int fd, const char* text)
{
    // write may take only part of the text, so the loop goes on from where it stopped. An
    // interrupted call is repeated; after another failure the rest is dropped and the caller is
    // not told.
    size_t left = Length(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

// "0x" and the digits (lower case), at least minDigits of them, into a buffer of 19 or more.
void FormatHex(uint64_t value, int minDigits, char* out)
{
    // Digits are collected lowest first, padded, then copied out backwards. 0xFD with minDigits 8
    // collects d and f, adds six zeros and gives 0x000000fd. The do loop gives zero its one digit,
    // and minDigits must not exceed 16, the size of this array.
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value && count < 16);
    while (count < minDigits)
        digits[count++] = '0';
    out[0] = '0';
    out[1] = 'x';
    int at = 2;
    while (count > 0)
        out[at++] = digits[--count];
    out[at] = 0;
}

void FormatDecimal(long long value, char* out)
{
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    // Negation is done unsigned because the lowest long long has no positive counterpart in its
    // own type. For -15 this gives 15, collected as 5 and 1 and written out as -15.
    unsigned long long v = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do {
        digits[count++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    int at = 0;
    if (negative)
        out[at++] = '-';
    while (count > 0)
        out[at++] = digits[--count];
    out[at] = 0;
}

void PutHexLine(int fd, const char* label, uint64_t value)
{
    char hex[24];
    FormatHex(value, 16, hex);
    Put(fd, label);
    Put(fd, hex);
    Put(fd, "\n");
}

uintptr_t InstructionAddress(const ucontext_t* context)
{
#if defined(__x86_64__)
    return uintptr_t(context->uc_mcontext.gregs[REG_RIP]);
#else
    (void)context;
    return 0;
#endif
}

uintptr_t StackPointer(const ucontext_t* context)
{
#if defined(__x86_64__)
    return uintptr_t(context->uc_mcontext.gregs[REG_RSP]);
#else
    (void)context;
    // A stack pointer of 0 switches off the handler's stack test, so a SIGSEGV here is reported as
    // an access violation.
    return 0;
#endif
}

void PutRegisters(int fd, const ucontext_t* context)
{
#if defined(__x86_64__)
    static const struct {
        const char* name;
        int index;
    } kRegisters[] = {{"rax ", REG_RAX}, {"rbx ", REG_RBX}, {"rcx ", REG_RCX}, {"rdx ", REG_RDX},
                      {"rsi ", REG_RSI}, {"rdi ", REG_RDI}, {"rbp ", REG_RBP}, {"rsp ", REG_RSP},
                      {"r8  ", REG_R8},  {"r9  ", REG_R9},  {"r10 ", REG_R10}, {"r11 ", REG_R11},
                      {"r12 ", REG_R12}, {"r13 ", REG_R13}, {"r14 ", REG_R14}, {"r15 ", REG_R15},
                      {"rip ", REG_RIP}, {"efl ", REG_EFL}, {"err ", REG_ERR}, {"trap ", REG_TRAPNO}};
    for (const auto& r : kRegisters)
        PutHexLine(fd, r.name, uint64_t(context->uc_mcontext.gregs[r.index]));
#else
    (void)context;
    Put(fd, "(not recorded on this processor)\n");
#endif
}

void CopyFile(int fd, const char* path)
{
    const int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char buffer[4096];
    // Reads until the end is met instead of asking for a size first, as files under /proc do not
    // report a useful one.
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd, buffer + done, size_t(n - done));
            if (w <= 0 && errno != EINTR)
                break;
            if (w > 0)
                done += w;
        }
    }
    ::close(in);
}

// The dump, written anew: an earlier one of the same name is removed first, and the file is only
// created, never opened through a link or over a file someone else put there.
bool WriteDump(int signal, const siginfo_t* info, const ucontext_t* context, DWORD code)
{
    ::unlink(g_state.dumpPath);
    // Mode 0600 keeps the registers and memory map from other users.
    const int fd = ::open(g_state.dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Enough for the longest number FormatDecimal can write: 19 digits, a minus sign and the
    // terminator make 21.
    char number[24];
    Put(fd, "Quorvane crash dump\nsignal ");
    FormatDecimal(signal, number);
    Put(fd, number);
    Put(fd, " code ");
    FormatDecimal(info ? info->si_code : 0, number);
    Put(fd, number);
    Put(fd, "\nprocess ");
    FormatDecimal(::getpid(), number);
    Put(fd, number);
    Put(fd, " thread ");
    FormatDecimal(long(::syscall(SYS_gettid)), number);
    Put(fd, number);
    Put(fd, "\n");
    PutHexLine(fd, "exception code ", code);
    PutHexLine(fd, "exception address ", InstructionAddress(context));
    PutHexLine(fd, "fault address ", uint64_t(uintptr_t(info ? info->si_addr : nullptr)));
    Put(fd, "registers\n");
    PutRegisters(fd, context);
    Put(fd, "backtrace\n");
    void* frames[kBacktraceDepth];
    // Install has already called backtrace once, so the unwinder is loaded. backtrace_symbols_fd
    // writes straight to the descriptor, whereas backtrace_symbols would allocate from a heap the
    // crash may have damaged.
    const int depth = ::backtrace(frames, kBacktraceDepth);
    ::backtrace_symbols_fd(frames, depth, fd);
    // Load addresses change from run to run; the map allows the addresses above to be matched to
    // their modules.
    Put(fd, "memory map\n");
    CopyFile(fd, "/proc/self/maps");
    ::close(fd);
    return true;
}

// Runs the helper and waits for it: true when it ended normally with 0.
bool RunHelper(const char* mode, const char* code, const char* address)
{
    // Formatted before the fork, so that it names the crashed process and not the child.
    char pid[24];
    FormatDecimal(::getpid(), pid);
    char* argv[] = {g_state.helperPath, const_cast<char*>(mode), const_cast<char*>(code), const_cast<char*>(address),
                    g_state.dumpPath, pid, nullptr};
    // _Fork skips the pthread_atfork handlers, which might take locks the crashed thread already
    // holds.
    const pid_t child = ::_Fork();
    if (child == 0) {
        ::execve(g_state.helperPath, argv, environ);
        ::_exit(127);
    }
    if (child < 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // A helper that could not be started shows up as status 127, and one that was killed fails
    // WIFEXITED. Both give false, which lets CrashSignalHandler try the simple message.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CrashSignalHandler(int signal, siginfo_t* info, void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
    const long thread = long(::syscall(SYS_gettid));
    // fetch_add is atomic, so of two threads crashing together just one gets depth 1.
    const int depth = g_state.nesting.fetch_add(1) + 1;
    const uintptr_t fault = uintptr_t(info ? info->si_addr : nullptr);
    const uintptr_t sp = StackPointer(uc);
    // True when the fault lies less than 64 KB from the stack pointer on either side. With sp
    // 0x7fff0000, a fault at 0x7ffefff8 is 8 bytes below and counts; a null access does not, as 0
    // + 0x10000 is not above sp.
    const bool stackFault = (signal == SIGSEGV) && sp != 0 && fault + kGuardReach > sp && fault < sp + kGuardReach;
    const DWORD code = CrashCodeForSignal(signal, stackFault);
    char codeText[24], addressText[24];
    FormatHex(code, 8, codeText);
    FormatHex(InstructionAddress(uc), 8, addressText);
    if (depth == 1) {
        // Stored before the dump is begun: if WriteDump itself crashes, the nested entry must find
        // its own thread here, or it would pause for ever below.
        g_state.firstThread.store(thread);
        MarkCrashInProgress();
        const bool dumped = WriteDump(signal, info, uc, code);
        // The report mode is used only when there is a dump to report. If the helper fails in
        // either mode, the message mode is run once more.
        if (!RunHelper(dumped ? "--report" : "--message", codeText, addressText))
            RunHelper("--message", codeText, addressText);
        ::_exit(255);
    }
    // Ending the process here would cut off the first thread's report. A thread that arrives
    // before firstThread is stored reads 0, which is no thread's id, and waits too.
    if (g_state.firstThread.load() != thread)
        for (;;)
            ::pause(); // the first report ends the process
    // The same thread has crashed again during its report, so no second dump is tried.
    RunHelper("--message", codeText, addressText);
    ::_exit(255);
}

void InstallSignalHandlers(struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_sigaction = CrashSignalHandler;
    // SA_NODEFER: a crash inside the handler comes back to it (and gets the simple message)
    // instead of being blocked, which would make the kernel end the process silently.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    // With an empty mask, the other crash signals can also still arrive while the handler runs.
    sigemptyset(&action.sa_mask);
    // ReinstallHandlers passes null here, so m_previous keeps what Install found.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, previous ? &previous[i] : nullptr);
}

// The calling thread's signal stack, freed when the thread ends.
struct ThreadSignalStack {
    void* memory = nullptr;
    ~ThreadSignalStack()
    {
        if (!memory)
            return;
        // The stack is switched off before it is unmapped; otherwise the kernel would still hold
        // the address of memory that is gone.
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        ::munmap(memory, kSignalStackSize);
    }
};
thread_local ThreadSignalStack t_signalStack;

bool CopyPath(const std::string& path, char* out)
{
    // A length equal to PATH_MAX is refused too, since the terminator copied below needs the last
    // byte.
    if (path.empty() || path.size() >= PATH_MAX)
        return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

std::string ProgramFolder()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return std::string();
    // readlink adds no terminator, so the string is built from the returned length.
    // "/opt/app/prog" then gives "/opt/app".
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/'));
}

} // namespace

DWORD CrashCodeForSignal(int signal, bool stackFault)
{
    switch (signal) {
    case SIGSEGV:
        return stackFault ? crashcode::kStackOverflow : crashcode::kAccessViolation;
    case SIGBUS:
        return crashcode::kAccessViolation;
    case SIGILL:
        return crashcode::kIllegalInstruction;
    case SIGFPE:
        return crashcode::kIntegerDivideByZero;
    default:
        return crashcode::kFatalAppExit;
    }
}

void PrepareCrashHandlerThread()
{
    // A thread that already has its stack keeps it, so repeated calls are harmless. If either
    // system call below fails, the thread goes on without one and the caller is not told.
    if (t_signalStack.memory)
        return;
    void* memory = ::mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = kSignalStackSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, kSignalStackSize);
        return;
    }
    // Recorded only once the kernel has accepted the stack, as a non-null value makes the
    // destructor disable and unmap it.
    t_signalStack.memory = memory;
}

bool CCrashHandler::GuardUnhandledExceptionFilter()
{
    if (GetProfileInt(u"Common", u"PSEF", 1) == 0) {
        QLOG_LINE(CString(u"0"), 2);
        return false;
    }
    return true;
}

bool CCrashHandler::Install(const std::string& helperPath)
{
    m_dumpPath.clear();
    WCHAR temp[MAX_PATH + 1] = {};
    std::string folder = GetTempPathW(MAX_PATH, temp) ? platform::Utf16ToUtf8(temp) : std::string("/tmp/");
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // The user id gives each user a separate folder where the temporary folder is shared.
    folder += "qrvn_crash-" + std::to_string(::geteuid());
    if (DWORD error = platform::PreparePrivateFolder(folder)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(error), CString(platform::Utf8ToUtf16(folder).c_str()));
        return false;
    }
    char name[64];
    // The thread id is written in hexadecimal: 4660 gives "/vl_bug_dump-1234.dmp".
    std::snprintf(name, sizeof name, "/vl_bug_dump-%X.dmp", unsigned(GetCurrentThreadId()));
    const std::string dumpPath = folder + name;
    if (!CopyPath(dumpPath, g_state.dumpPath) || !CopyPath(helperPath, g_state.helperPath))
        return false;
    // Set only after both paths fitted, so GetDumpPath stays empty when Install fails.
    m_dumpPath = dumpPath;
    QLOG_LINE(CString(platform::Utf8ToUtf16(dumpPath).c_str()), 3);

    // The first backtrace loads the unwinder; at crash time that would allocate.
    void* frames[2];
    ::backtrace(frames, 2);
    PrepareCrashHandlerThread();
    // Covers threads started from now on; one already running has to call
    // PrepareCrashHandlerThread itself.
    SetThreadStartObserver(PrepareCrashHandlerThread);
    // Hooked after the paths, the unwinder and this thread's signal stack are ready, because a
    // crash may use them from this call on.
    InstallSignalHandlers(m_previous);
    m_guarded = GuardUnhandledExceptionFilter();
    m_installed = true;
    SetCrashHandlerInstalled(true);
    return true;
}

void CCrashHandler::ReinstallHandlers()
{
    if (m_installed && m_guarded)
        InstallSignalHandlers(nullptr);
}

CCrashHandler::~CCrashHandler()
{
    // Without a completed Install, m_previous is all zero, and putting that back would set the
    // signals to their default action.
    if (!m_installed)
        return;
    SetCrashHandlerInstalled(false);
    if (!m_guarded)
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
}

bool InstallCrashHandler(const std::string& helperPath)
{
    g_handler.reset(); // puts back what it replaced before the new one saves what is in place
    auto handler = std::make_unique<CCrashHandler>();
    if (!handler->Install(helperPath))
        return false;
    // Handed over only after Install succeeded; after a failure GetCrashHandler returns null, the
    // earlier handler being gone already.
    g_handler = std::move(handler);
    return true;
}

bool InstallCrashHandler()
{
    return InstallCrashHandler(ProgramFolder() + "/qrvn-crashreport");
}

CCrashHandler* GetCrashHandler()
{
    return g_handler.get();
}

void DeleteCrashHandler()
{
    g_handler.reset();
}
