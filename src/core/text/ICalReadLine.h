// ICalReadLine: the line reader handed to the iCalendar and vCard parsers when they read a file.
#pragma once

#include <cstddef>

#include "core/LibraryExport.h"

// At most size - 1 bytes up to and including the next line feed, zero-terminated; null at the end of
// the file or on a read error (fgets' contract). `stream` is an open FILE*.
QRVN_CORE_EXPORT char* ICalReadLine(char* buffer, size_t size, void* stream);
