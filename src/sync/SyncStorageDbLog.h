// SyncStorageDbLog: the log lines of the database side name "Storage_DB" as their source, the name
// support tools know from the product's logs.
#pragma once

#include "sync/SyncLog.h"

namespace syncdbside {
inline constexpr const char* kLogSource = "Storage_DB";
} // namespace syncdbside

#define DB_LOG_LINE(text, level) SyncLogLine((text), (level), syncdbside::kLogSource, __LINE__)
#define DB_LOG_ERROR(code, text) SyncLogError((code), (text), syncdbside::kLogSource, __LINE__)
