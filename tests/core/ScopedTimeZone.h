// ScopedTimeZone: sets TZ for one test so the C library and the platform's zone code read it; the
// old zone comes back at the end.
#pragma once

#include <ctime>
#include <string>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_env("TZ", std::string(zone)) { ::tzset(); }

private:
    struct Retzset {
        ~Retzset() { ::tzset(); } // runs after m_env has restored TZ
    } m_after;
    testsupport::ScopedEnv m_env;
};
