// ShellFileOperation: the shell's file operation (SHFileOperationW) for deleting. With FOF_ALLOWUNDO
// the files go to the desktop's trash (the freedesktop.org trash under $XDG_DATA_HOME/Trash: the
// file in files/, its original path and deletion time in info/<name>.trashinfo), from where the
// file manager can restore them; without it they are deleted for good. Nothing is ever shown.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

constexpr UINT FO_MOVE = 0x0001;
constexpr UINT FO_COPY = 0x0002;
constexpr UINT FO_DELETE = 0x0003;
constexpr UINT FO_RENAME = 0x0004;
using FILEOP_FLAGS = WORD;
constexpr FILEOP_FLAGS FOF_SILENT = 0x0004;
constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x0010;
constexpr FILEOP_FLAGS FOF_ALLOWUNDO = 0x0040;
constexpr FILEOP_FLAGS FOF_NOERRORUI = 0x0400;

struct QRVN_PLATFORM_EXPORT SHFILEOPSTRUCTW {
    HWND hwnd;
    UINT wFunc;
    LPCWSTR pFrom; // one or more paths, each NUL-terminated, the list ending with a second NUL
    LPCWSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    void* hNameMappings;
    LPCWSTR lpszProgressTitle;
};

// Only FO_DELETE is supported (others give ERROR_NOT_SUPPORTED). Returns 0 when every path was
// deleted, else the system error of the first that failed (2 for a path that does not exist); the
// paths after it are left alone.
QRVN_PLATFORM_EXPORT int SHFileOperationW(SHFILEOPSTRUCTW* operation);
