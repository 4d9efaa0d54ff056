// UiImageResources: the interface's pictures (src/ui/common/resources/images/<id>.png), embedded at
// build time. The program registers them once at start-up, before the first window loads an icon
// or an image list.
#pragma once

#include "ui/common/LibraryExport.h"

QRVN_UICOMMON_EXPORT void RegisterUiImageResources();
