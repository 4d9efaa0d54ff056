// KnownFolders: the shell's special folders, mapped onto the folders a Linux desktop uses for them.
//
//   CSIDL_APPDATA         per-user application data    $XDG_DATA_HOME    (~/.local/share)
//   CSIDL_LOCAL_APPDATA   per-user, not roaming        $XDG_STATE_HOME   (~/.local/state)
//   CSIDL_COMMON_APPDATA  machine-wide program data    $QRVN_MACHINE_DATA_DIR (/var/lib/quorvane)
//   CSIDL_PERSONAL        the user's documents         XDG_DOCUMENTS_DIR of user-dirs.dirs (~/Documents)
//   CSIDL_PROFILE         the user's home              $HOME
//
// The per-user folders and the machine-wide data folder always exist on the original platform, so
// they are created (with all parents) when missing; the documents folder is created only when the
// caller asks with CSIDL_FLAG_CREATE. Machine-wide configuration (the local-machine registry hive)
// lives under $QRVN_MACHINE_CONFIG_DIR (/etc/quorvane). Tests point HOME, the XDG variables and the
// two QRVN_MACHINE_* variables at temporary folders.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <string>

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_PROFILE = 0x0028;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr int CSIDL_FLAG_MASK = 0xFF00;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Fills path (MAX_PATH characters) with the folder, without a trailing separator. S_OK on success;
// E_INVALIDARG for an unknown folder id; E_FAIL for a documents folder that does not exist (without
// CSIDL_FLAG_CREATE); HRESULT_FROM_WIN32 of the system error when a folder cannot be created or the
// path does not fit. The window and token arguments are accepted and ignored.
QRVN_PLATFORM_EXPORT HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

namespace platform {
// The folders behind the ids above, as UTF-8 paths without a trailing separator (not created here).
QRVN_PLATFORM_EXPORT std::string GetHomeFolder();
QRVN_PLATFORM_EXPORT std::string GetUserConfigHome();  // $XDG_CONFIG_HOME or ~/.config
QRVN_PLATFORM_EXPORT std::string GetUserDataHome();    // $XDG_DATA_HOME or ~/.local/share
QRVN_PLATFORM_EXPORT std::string GetUserStateHome();   // $XDG_STATE_HOME or ~/.local/state
QRVN_PLATFORM_EXPORT std::string GetUserCacheHome();   // $XDG_CACHE_HOME or ~/.cache
QRVN_PLATFORM_EXPORT std::string GetDocumentsFolder(); // XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, or ~/Documents
QRVN_PLATFORM_EXPORT std::string GetMachineConfigFolder(); // $QRVN_MACHINE_CONFIG_DIR or /etc/quorvane
QRVN_PLATFORM_EXPORT std::string GetMachineDataFolder();   // $QRVN_MACHINE_DATA_DIR or /var/lib/quorvane
// The user's folder for objects that last as long as the login (lock files): $XDG_RUNTIME_DIR, or
// the fallback folder when it is not set or names no folder.
QRVN_PLATFORM_EXPORT std::string GetUserRuntimeFolder();
// /tmp/quorvane-runtime-<uid>: a name every user can know, so the caller makes sure it is private
// (PreparePrivateFolder) before putting anything there.
QRVN_PLATFORM_EXPORT std::string GetUserRuntimeFallbackFolder();

// Creates a folder and its missing parents with the given mode; 0 or the system error number.
QRVN_PLATFORM_EXPORT DWORD CreateFolderChain(const std::string& path, unsigned mode);
// Makes sure that only the user can reach the folder: a missing one is created with mode 0700 (its
// parent must exist). 0; ERROR_ACCESS_DENIED when the path is a link, not a folder, someone else's
// folder or a folder that the group or others may enter; or the system error number.
QRVN_PLATFORM_EXPORT DWORD PreparePrivateFolder(const std::string& path);
// The program's private folder in the runtime folder (<runtime>/quorvane), prepared as above (the
// fallback runtime folder too): 0 with the folder, or the error of PreparePrivateFolder.
QRVN_PLATFORM_EXPORT DWORD PrepareProgramRuntimeFolder(std::string& folder);
} // namespace platform
