// ActivationWait: a start by a notification ("-toast -Embedding") waits for the activation's WM_APP,
// pumping the thread's messages meanwhile, at most 10 seconds without any message.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/MessageCore.h"

#include <functional>

constexpr DWORD kActivationArrived = 0x1000001F;
constexpr DWORD kActivationWaitMs = 10000;

// preTranslate: the framework's pre-translation (true when it handled the message itself, as it
// handles thread messages such as the activation's WM_APP). kActivationArrived when WM_APP came;
// otherwise the wait's result (WAIT_TIMEOUT, WAIT_FAILED), logged.
QRVN_APP_EXPORT DWORD WaitForActivation(const std::function<bool(MSG&)>& preTranslate, DWORD timeoutMs = kActivationWaitMs);
