// What the tests and the fake synchronization library share: the script of one call and the record of
// one call (strings copied, at most 259 units).
#pragma once

#include "platform/base/PlatformTypes.h"

#include <cstdint>

struct FakeSyncScript {
    static constexpr int kNoBlock = 0;
    static constexpr int kUntilStop = 1;    // until the named stop event is set
    static constexpr int kUntilRelease = 2; // until the test sets the release event
    uint32_t result = 0;
    uint32_t changes = 0;
    uint64_t time = 0;
    int block = kNoBlock;
};

struct FakeSyncCall {
    void* window;
    uint32_t programVersion;
    char16_t server[260];
    char16_t databasePath[260];
    char16_t user[260];
    char16_t password[260];
    char16_t keyPassword[260];
    int32_t protocol;
    int32_t port;
    void* logFile;
    int32_t mode;
    int32_t googleRun;
    int32_t allSubscriptions;
    uint32_t changeFlagsIn;
    uint64_t lastSyncTimeIn;
    int sawStop;
    int returned;
};

// The fake's control exports.
using FakeSyncResetFunction = void (*)(HANDLE entered, HANDLE release);
using FakeSyncAddScriptFunction = void (*)(const FakeSyncScript* script);
using FakeSyncCallCountFunction = int (*)();
using FakeSyncGetCallFunction = int (*)(int index, FakeSyncCall* call);
