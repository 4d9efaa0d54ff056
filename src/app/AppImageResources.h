// AppImageResources: the program's own pictures (the notification-area icons), drawn at build time by
// resources/appicon.py and embedded. Registered once at start-up with the interface's pictures.
#pragma once

#include "app/LibraryExport.h"

QRVN_APP_EXPORT void RegisterAppImageResources();
