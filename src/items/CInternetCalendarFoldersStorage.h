// CInternetCalendarFoldersStorage: a list of internet-calendar subscriptions that owns its records.
#pragma once

#include "items/CInternetCalendarFolderInfo.h"
#include "platform/base/COwningPtrArray.h"

class CInternetCalendarFoldersStorage : public COwningPtrArray<CInternetCalendarFolderInfo> {};
