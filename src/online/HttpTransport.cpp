#include "online/HttpTransport.h"

#include "core/log/CGlobalOptionsData.h"

#include <curl/curl.h>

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

void EnsureHttpLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

int StartHttpLibrary(CGlobalOptionsData& options)
{
    const int code = int(curl_global_init(CURL_GLOBAL_ALL));
    options.m_updateCheckState = BYTE(std::clamp(code, 0, 255));
    return code;
}
