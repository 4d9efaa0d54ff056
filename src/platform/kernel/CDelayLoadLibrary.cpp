/*
 * Opens a shared library once per object, lets the binding's resolver fill its table of function
 * pointers, and keeps the outcome as the HRESULT that later calls return. The resolver calls back
 * into Symbol for each name; Symbol notes a missing one, and Load turns that note into the failure
 * code once the resolver is done.
 */
#include "platform/kernel/CDelayLoadLibrary.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

std::atomic<platform::DelayLoadFailureHandler> g_failureHandler{nullptr};

} // namespace

namespace platform {
void SetDelayLoadFailureHandler(DelayLoadFailureHandler handler) { g_failureHandler.store(handler); }
} // namespace platform

HRESULT CDelayLoadLibrary::Load()
{
    std::call_once(m_once, [this] {
        // Local: the library's symbols serve only our table, as a linked library's would not clash with
        // another one's of the same name either.
        m_handle = ::dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
        std::string explanation;
        if (!m_handle) {
            const char* text = ::dlerror();
            explanation = text ? text : "the library could not be opened";
            m_status = HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
        }
        // Without the library every entry still gets its stand-in.
        m_resolve(*this);
        if (m_handle && !m_missingFunction.empty()) {
            explanation = "the library has no function " + m_missingFunction;
            m_status = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
        }
        // Pairs with the acquire load in IsLoaded: a thread that reads true there also sees the
        // filled table.
        m_loaded.store(SUCCEEDED(m_status), std::memory_order_release);
        // The handler runs inside call_once, so calling Load on this same library from it would
        // deadlock.
        if (FAILED(m_status))
            if (platform::DelayLoadFailureHandler handler = g_failureHandler.load())
                handler(m_fileName, explanation, m_status);
    });
    return m_status;
}

bool CDelayLoadLibrary::IsLoaded() const { return m_loaded.load(std::memory_order_acquire); }

void* CDelayLoadLibrary::Symbol(const char* name)
{
    void* address = m_handle ? ::dlsym(m_handle, name) : nullptr;
    // Keeps the first missing name only; resolving goes on, so the later entries are filled too.
    if (m_handle && !address && m_missingFunction.empty())
        m_missingFunction = name;
    return address;
}

void CDelayLoadLibrary::CalledWhileMissing(const char* fileName, const char* function)
{
    std::fprintf(stderr, "qrvn: %s was called, but %s could not be loaded\n", function, fileName);
    std::abort();
}
