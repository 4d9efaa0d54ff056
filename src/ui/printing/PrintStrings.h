// The printing texts of the string table.
#pragma once

#include "platform/base/PlatformTypes.h"

constexpr UINT IDS_PRINT_ON_PORT = 61504;       // "on %1"
constexpr UINT IDS_PRINT_PAGE = 61507;          // "Page %u"
constexpr UINT IDS_PRINT_PAGE_DESC = 61508;     // "Page %u of %u\nPage %u-%u of %u\n"
constexpr UINT IDS_PRINT_FILE_EXT = 61509;      // "prn"
constexpr UINT IDS_PRINT_FILE_NAME = 61510;     // "Output.prn"
constexpr UINT IDS_PRINT_FILE_FILTER = 61511;
constexpr UINT IDS_PRINT_FILE_CAPTION = 61512;  // "Print to File"
constexpr UINT IDS_PRINT_TO_FILE = 61513;       // "to %1"
constexpr UINT IDS_PRINT_START_FAILED = 61514;  // "Could not start print job."
