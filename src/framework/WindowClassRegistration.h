// WindowClassRegistration: the framework's own window classes, registered on first use.
#pragma once

#include "framework/LibraryExport.h"
#include "platform/window/MessageCore.h"

// Registers the class unless it exists already; returns its name.
QRVN_FRAMEWORK_EXPORT LPCWSTR RegisterWindowClassOnce(LPCWSTR name, WNDPROC procedure, HBRUSH background = nullptr, int extraBytes = 0,
                                UINT style = 0);
