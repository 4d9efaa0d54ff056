// ModuleLoader: loading shared libraries at run time, in the platform's shape (LoadLibraryW,
// GetProcAddress, FreeLibrary, SetDllDirectoryW, GetModuleFileNameW) over dlopen.
//
// A name with a separator is loaded from that path. A bare name ("libqrvnsync.so") is searched for,
// as the original searches for a DLL, in: the program's own folder, the extra folder set with
// SetDllDirectoryW, then the system's library search. Library names follow Linux; no suffix is added.
// Failures set the thread's last error: 126 (ERROR_MOD_NOT_FOUND) when no file of the name was found,
// 193 (ERROR_BAD_EXE_FORMAT) when a file was found but could not be loaded, 1157 (ERROR_DLL_NOT_FOUND)
// when it was found but a library it needs was not, 127 (ERROR_PROC_NOT_FOUND)
// for a missing symbol. GetLoadErrorText gives the loader's own explanation of the last failure.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HMODULE;
using FARPROC = void (*)();

constexpr DWORD ERROR_DLL_NOT_FOUND = 1157; // a library that the one loaded needs is missing
constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;

// Null on failure (last error set). Loading a library twice counts it twice; FreeLibrary undoes one.
QRVN_PLATFORM_EXPORT HMODULE LoadLibraryW(LPCWSTR fileName);
// Flags are accepted for compatibility; the library is always loaded fully (RTLD_NOW).
QRVN_PLATFORM_EXPORT HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
QRVN_PLATFORM_EXPORT BOOL FreeLibrary(HMODULE module);
QRVN_PLATFORM_EXPORT FARPROC GetProcAddress(HMODULE module, const char* procName);
// Sets (or with null or "" clears) the extra search folder. Process-wide, as on the original.
QRVN_PLATFORM_EXPORT BOOL SetDllDirectoryW(LPCWSTR folder);
// The extra search folder, empty when none is set.
QRVN_PLATFORM_EXPORT CString GetDllDirectory();
// The full path of a loaded module, or of the program itself for a null module, into a buffer of
// size characters. Returns the length copied; when the path does not fit it is cut, the result is
// size and the last error is ERROR_INSUFFICIENT_BUFFER. 0 on failure.
QRVN_PLATFORM_EXPORT DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace platform {
// The loader's explanation of this thread's last failed load (dlerror text), empty when none.
QRVN_PLATFORM_EXPORT CString GetLoadErrorText();
// The program's own file path (UTF-8), empty when it cannot be read.
QRVN_PLATFORM_EXPORT std::string GetProgramFilePath();
} // namespace platform
