// CDelayLoadLibrary: a system library that the program does not link but opens at its first use, as a
// delay-loaded DLL is on the original platform. Most of the libraries behind rarely used features
// (printing, synchronization, spelling, iCalendar, sounds) would otherwise be loaded, with everything
// they need, by the dynamic loader before main, on every start.
//
// A binding names the library's file (its soname) and lists, in an X-macro, the functions the program
// calls; the list makes a table of typed function pointers (the types are the library's own
// declarations, so the compiler checks every call), and the binding's header redirects each listed name
// to its entry, so that the code calling the library reads as ordinary calls to it. A function called but
// not listed fails the link, since the library is not linked. The build writes a binding's header and
// source from a description file beside the code that uses the library (cmake/DelayLoad.cmake); for a
// library "Foo" they hold:
//
//   // FooLibrary.h                                   // FooLibrary.cpp
//   #include <foo.h>                                  QRVN_DELAY_LOAD_DEFINE(Foo, "libfoo.so.1",
//   #define QRVN_FOO_FUNCTIONS(X) X(foo_open) ...                            QRVN_FOO_FUNCTIONS)
//   QRVN_DELAY_LOAD_DECLARE(Foo, QRVN_FOO_FUNCTIONS, QRVN_BAR_EXPORT)
//   #define foo_open(...) QRVN_DELAY_LOAD_CALL(Foo, foo_open)(__VA_ARGS__)
//
// which declares `HRESULT LoadFoo()` (the library opened and every listed function resolved, once per
// process, thread-safe; later calls give the first result) and `bool IsFooLoaded()` (whether loaded; never loads). Every feature that
// needs the library calls LoadFoo at its start and returns its code when it fails: 126
// (ERROR_MOD_NOT_FOUND) for a library missing or not loadable, 127 (ERROR_PROC_NOT_FOUND) for a library
// without one of the functions. A failed load is reported once to the failure handler (the program's
// log installs one). A call that skipped LoadFoo loads the library itself; when that fails, the call
// ends the program with a message naming the library and the function instead of jumping to nowhere.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <atomic>
#include <mutex>
#include <string>

class QRVN_PLATFORM_EXPORT CDelayLoadLibrary {
public:
    using Resolver = void (*)(CDelayLoadLibrary& library);
    // fileName: the soname ("libcurl.so.4"); resolve fills the binding's table through Resolve.
    CDelayLoadLibrary(const char* fileName, Resolver resolve) : m_fileName(fileName), m_resolve(resolve) {}
    CDelayLoadLibrary(const CDelayLoadLibrary&) = delete;
    CDelayLoadLibrary& operator=(const CDelayLoadLibrary&) = delete;

    // Opens the library and resolves its functions at the first call; S_OK or the failure's code.
    HRESULT Load();
    // Whether an earlier Load succeeded; never loads (a shutdown asks it before cleaning up).
    bool IsLoaded() const;
    const char* GetFileName() const { return m_fileName; }

    // During the resolver: the address of one function into its table entry. A missing function fails
    // the load; its entry gets the stand-in that ends the program when called.
    template <typename Function>
    void Resolve(Function& entry, const char* name, Function missing)
    {
        void* address = Symbol(name);
        entry = address ? reinterpret_cast<Function>(address) : missing;
    }

    // Ends the program: a function of the library was called though it could not be loaded.
    [[noreturn]] static void CalledWhileMissing(const char* fileName, const char* function);

private:
    void* Symbol(const char* name);

    const char* const m_fileName;
    const Resolver m_resolve;
    std::once_flag m_once;
    void* m_handle = nullptr;
    HRESULT m_status = S_OK;
    std::atomic<bool> m_loaded{false};
    std::string m_missingFunction;
};

namespace platform {
// Told once of each library that failed to load: its file, the loader's explanation and the code
// Load returns. The program's log installs it; without one, failures are only returned.
using DelayLoadFailureHandler = void (*)(const char* fileName, const std::string& explanation, HRESULT code);
QRVN_PLATFORM_EXPORT void SetDelayLoadFailureHandler(DelayLoadFailureHandler handler);
} // namespace platform

namespace platform::delayload {
// The stand-in of an entry whose library could not be loaded: a function of the entry's own type that
// ends the program naming the library and the function.
template <typename Function, const char* const* FileName, const char* Name>
struct Missing;
template <typename R, typename... A, const char* const* FileName, const char* Name>
struct Missing<R (*)(A...), FileName, Name> {
    static R Call(A...) { CDelayLoadLibrary::CalledWhileMissing(*FileName, Name); }
};
template <typename R, typename... A, const char* const* FileName, const char* Name>
struct Missing<R (*)(A..., ...), FileName, Name> {
    static R Call(A..., ...) { CDelayLoadLibrary::CalledWhileMissing(*FileName, Name); }
};
} // namespace platform::delayload

// The table of a binding: one typed pointer per listed function.
#define QRVN_DELAY_LOAD_ENTRY(name) decltype(&::name) name;
#define QRVN_DELAY_LOAD_DECLARE(Binding, FUNCTIONS, EXPORT)                                                  \
    struct Binding##Functions {                                                                               \
        FUNCTIONS(QRVN_DELAY_LOAD_ENTRY)                                                                      \
    };                                                                                                        \
    EXPORT HRESULT Load##Binding();                                                                           \
    EXPORT bool Is##Binding##Loaded();                                                                        \
    /* The table, the library loaded first when it is not yet. */                                             \
    EXPORT const Binding##Functions& Binding##Library();

// The redirection of one listed name: `#define foo_open(...) QRVN_DELAY_LOAD_CALL(Foo, foo_open)(__VA_ARGS__)`.
// A function-like macro: only calls are redirected, so the name still denotes the library's own
// declaration elsewhere (the table's types, its address, which the link then refuses).
#define QRVN_DELAY_LOAD_CALL(Binding, name) (::Binding##Library().name)

#define QRVN_DELAY_LOAD_NAME(name) inline constexpr char name[] = #name;
#define QRVN_DELAY_LOAD_RESOLVE(name)                                                                         \
    library.Resolve(g_functions.name, #name,                                                                  \
                    &::platform::delayload::Missing<decltype(&::name), &kFileName, names::name>::Call);
// Each binding's names live in a namespace of their own: several bindings may share a unity source.
#define QRVN_DELAY_LOAD_DEFINE(Binding, fileName, FUNCTIONS)                                                  \
    namespace {                                                                                               \
    namespace Binding##DelayLoad {                                                                            \
    namespace names {                                                                                         \
    FUNCTIONS(QRVN_DELAY_LOAD_NAME)                                                                           \
    }                                                                                                         \
    constexpr const char* kFileName = fileName;                                                               \
    Binding##Functions g_functions;                                                                           \
    void Resolve(CDelayLoadLibrary& library) { FUNCTIONS(QRVN_DELAY_LOAD_RESOLVE) }                           \
    CDelayLoadLibrary g_library(kFileName, &Resolve);                                                         \
    }                                                                                                         \
    }                                                                                                         \
    HRESULT Load##Binding() { return Binding##DelayLoad::g_library.Load(); }                                  \
    bool Is##Binding##Loaded() { return Binding##DelayLoad::g_library.IsLoaded(); }                           \
    const Binding##Functions& Binding##Library()                                                              \
    {                                                                                                         \
        Binding##DelayLoad::g_library.Load();                                                                 \
        return Binding##DelayLoad::g_functions;                                                               \
    }
