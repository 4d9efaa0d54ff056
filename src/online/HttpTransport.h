// HttpTransport: the connection settings every request of the HTTP service shares and which the
// profile does not hold: the time-outs that end a dead connection, the trust anchors, host overrides,
// and the waits and random numbers of the retry back-off. Each service copies the process-wide
// defaults when it is built; tests replace them to reach a local server and to take the waits.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CGlobalOptionsData;

struct QRVN_ONLINE_EXPORT HttpTransportOptions {
    long connectTimeoutSeconds = 30;
    // A transfer that moves less than one byte a second for this long is ended (libcurl code 28).
    long lowSpeedSeconds = 60;
    // The most a response body may hold, inflated: any server may be named (a subscription's address),
    // so a body that announces more or keeps coming past it ends the transfer.
    size_t maxResponseBytes = size_t(64) << 20;
    // A PEM file of trusted certificate authorities; empty for the system's bundle.
    std::string caFile;
    // "host:port:address" entries that resolve the host to the address (tests reach a local server
    // under a real name this way, so the certificate's name is still checked).
    std::vector<std::string> resolve;
};

struct QRVN_ONLINE_EXPORT HttpRetryHooks {
    std::function<void(DWORD milliseconds)> sleep;
    std::function<int()> random;   // 0 and up; the back-off adds random() % 1000 milliseconds
};

// The defaults new services take (initially: the values above, the real sleep and rand()).
QRVN_ONLINE_EXPORT HttpTransportOptions& DefaultHttpTransportOptions();
QRVN_ONLINE_EXPORT HttpRetryHooks& DefaultHttpRetryHooks();

// libcurl opened and set up for the whole process, done once whoever asks first; the library stays set
// up until exit. False when libcurl is missing (logged) or its set-up failed.
QRVN_ONLINE_EXPORT bool EnsureHttpLibrary();
// The set-up of libcurl (all features) that the update check asks for first, not the start: libcurl
// opens at its first use. Its result, capped at 255, becomes the global options' update-check state,
// which lets update checks run only when it is 0. Returns libcurl's code (CURLE_FAILED_INIT, 2, when
// libcurl is missing).
QRVN_ONLINE_EXPORT int StartHttpLibrary(CGlobalOptionsData& options);
