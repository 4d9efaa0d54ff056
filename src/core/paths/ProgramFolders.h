// ProgramFolders: every folder and program-made file name of the system, and the installation's own
// registry information. Callers only append their own file names.
//
//   GetCommonDataFolder   <machine data>/Velmoor Software/Quorvane   (sounds, dictionaries)
//   GetUserDataFolder     <user data>/Velmoor Software/Quorvane
//   GetDefaultDataFolder  the configured folder ("Database"/"DDF"), else GetUserDataFolder's
//   GetProgramDataFolder  <machine data>/Velmoor Software/Logs/<sub>[/<sub-sub>]   (the logs)
//   GetTempFolder         $TMPDIR or /tmp [+ sub-folder]
// with <user data> and <machine data> the folders of KnownFolders.h. Folders are created when
// missing ("already exists" is success). Every function returns an empty text on failure and reports
// it only through the log (sources "SupportQRVN", "SupportUtilities"); none shows a message.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// Shell folders are read into buffers of this many characters.
constexpr int kSpecialFolderBuffer = 260;

// Fills the buffer (260 characters) with a shell folder (CSIDL_*), creating it when asked; false on
// failure (logged).
QRVN_CORE_EXPORT bool GetSpecialFolderPath(LPWSTR buffer, int folderId, bool create);
// The shell folder with "Velmoor Software" and "Quorvane" below it, each level created.
QRVN_CORE_EXPORT CString GetProgramFolder(int folderId);
QRVN_CORE_EXPORT CString GetCommonDataFolder();
QRVN_CORE_EXPORT CString GetUserDataFolder();
// The folder that holds the database (see the header comment).
QRVN_CORE_EXPORT CString GetDefaultDataFolder();
// The folder with "qrvn.fdb" appended; empty for an empty or missing folder (logged). The file itself
// is neither created nor opened.
QRVN_CORE_EXPORT CString GetDefaultDatabasePath(const CString& folder);
// The logs folder with a sub-folder and an optional further one, created as a whole chain.
QRVN_CORE_EXPORT CString GetProgramDataFolder(const CString& subFolder, const CString& subSubFolder);
// A per-user text file in a logs folder: format filled with the argument, "_", the user's account
// name in lower case, ".txt" (without "_" and name when the name cannot be read). Empty when the
// folder is unavailable or the path would reach 260 characters.
QRVN_CORE_EXPORT CString GetPerUserTextFilePath(const CString& subFolder, const CString& subSubFolder, LPCWSTR format, LPCWSTR argument);
// The temporary folder, or a sub-folder of it (created); the bare folder ends with a separator.
QRVN_CORE_EXPORT CString GetTempFolder(const CString& subFolder);
// The folder of the copies of attachments the user opens in other programs: "Quorvane-<account>" in
// the temporary folder, the user's alone (CreatePrivateFolder). Empty, logged, when the temporary
// folder's path is too long or the folder cannot be made private (a link, or another user's folder).
QRVN_CORE_EXPORT CString GetAttachmentCopyFolder();
// Creates an empty file with a unique name ("qrv<hex>.tmp") in GetTempFolder(subFolder) and returns
// its path; the caller owns and deletes the file.
QRVN_CORE_EXPORT CString CreateTempFileName(const CString& subFolder);

// "SOFTWARE\<registry key>\<product>[\<subkey>]"; an empty or null product means "Quorvane".
QRVN_CORE_EXPORT CString GetProgramRegistryPath(LPCWSTR productName, LPCWSTR subKey);
// A value of the install key (HKEY_LOCAL_MACHINE\SOFTWARE\Velmoor Software\Quorvane\Install),
// trimmed; empty when the key or value is missing.
QRVN_CORE_EXPORT CString ReadInstallSetting(LPCWSTR valueName);
// The install folder's program file ("Path" + separator + "qrvn"); empty when unknown.
QRVN_CORE_EXPORT CString GetInstalledProgramPath();
// The install stamp for support requests: of a twelve-digit "Stamp" its 2nd, 4th and 5th pairs; "no"
// when there is none; any other value as it is.
QRVN_CORE_EXPORT CString GetInstallStamp();
// The maker's web site (base of its service requests and the pages offered to the user): the install
// setting "WebSite" when there is one, else the product's own address.
QRVN_CORE_EXPORT CString GetWebSiteAddress();
// The product web site's information address for a source tag and this version.
QRVN_CORE_EXPORT CString GetProductInfoUrl(LPCWSTR sourceTag);
