// InstallLayout: where the running program's own files are, found from the program's path, so that a
// build tree and an installation start alike without a set-up step. The install folder is the
// program's own folder (it holds qrvn, qrvn-crashreport and libqrvnsync.so). Beside it:
//   installed   <folder>/qrvn_template.fdb, <folder>/udf/ (function modules), <folder>/VLCryptEngine_AES
//               library; the engine root is written at start-up into the user's cache folder, since
//               the engine wants absolute paths in its configuration and a package may be unpacked
//               anywhere;
//   build tree  <folder>/../template/qrvn_template.fdb and the engine root <folder>/../firebird, both
//               prepared by the build.
// The machine-wide settings (the "Install" key, logs, dictionaries, sounds) live in the system's
// machine folders only when an administrator prepared them (they exist and this user may write them);
// otherwise in the user's own folders, so that a user without those rights can run the program.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <string>

struct QRVN_APP_EXPORT CInstallLayout {
    std::string programFolder; // the install folder ("Path")
    std::string templatePath;  // the template database ("TemplatePath")
    std::string engineRoot;    // the Firebird root the client is pointed at
};

// Finds the layout of the program at programPath; false when the template database is not beside it
// (the installation is damaged: "Please reinstall the software.").
QRVN_APP_EXPORT bool FindInstallLayout(const std::string& programPath, CInstallLayout& layout);

// Points the machine folders at the user's ("$XDG_CONFIG_HOME/quorvane/machine",
// "$XDG_DATA_HOME/quorvane/machine") unless the environment names them or the system's can be used.
QRVN_APP_EXPORT void ChooseMachineFolders();

// Writes "Path" and "TemplatePath" of the install key; for an installed program it first writes the
// engine root and names it in layout. 0, or the system error of the first write that failed (logged).
QRVN_APP_EXPORT DWORD RecordInstallLayout(CInstallLayout& layout);
