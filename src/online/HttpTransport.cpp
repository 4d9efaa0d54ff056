/*
 * Holds the process-wide HTTP defaults and starts curl. The defaults are function statics returned
 * by reference, so a change made through one call is seen by all later ones.
 */
#include "online/HttpTransport.h"

#include "core/log/CGlobalOptionsData.h"

#include "core/libraries/CurlLibrary.h"

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

HttpTransportOptions& DefaultHttpTransportOptions()
{
    static HttpTransportOptions options;
    return options;
}

HttpRetryHooks& DefaultHttpRetryHooks()
{
    static HttpRetryHooks hooks{
        [](DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); },
        [] { return std::rand(); }};
    return hooks;
}

bool EnsureHttpLibrary()
{
    static std::once_flag once;
    static bool started = false;
    // Runs once per process, and a failure is remembered, not retried. LoadCurl must succeed
    // before any curl function is called.
    std::call_once(once, [] { started = SUCCEEDED(LoadCurl()) && curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; });
    return started;
}

int StartHttpLibrary(CGlobalOptionsData& options)
{
    const int code = SUCCEEDED(LoadCurl()) ? int(curl_global_init(CURL_GLOBAL_ALL)) : int(CURLE_FAILED_INIT);
    // The byte field gets the clamped code; the caller gets it whole.
    options.m_updateCheckState = BYTE(std::clamp(code, 0, 255));
    return code;
}
