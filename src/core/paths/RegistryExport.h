// RegistryExport: writes registry keys with all their values and sub-keys into an open file in the
// text form of registry exports ("REGEDIT4"), for the settings file of a support archive. Texts are
// written as UTF-8 bytes: printable ASCII as it stands, backslashes and quotes escaped, every other
// byte as a backslash and two hexadecimal digits, so the export stays plain ASCII and a reader
// gets the text back. Lines are never wrapped.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/registry/Registry.h"

#include <functional>

class CFile;

// Says which values an export leaves out (secrets that must not reach a support archive).
using RegistryValueFilter = std::function<bool(const CString& valueName)>;

// Writes "REGEDIT4" and the key under the root with everything below it at the file's position:
// true when all of it was written. An empty path gives false; a key that cannot be opened ends its
// parent's export with false; what was written before stays in the file.
QRVN_CORE_EXPORT bool ExportRegistryKey(HKEY root, const CString& path, CFile& file, const RegistryValueFilter& leaveOut = {});
// The key's section, its values and its sub-keys, below the parent whose full name is parentText.
QRVN_CORE_EXPORT bool ExportRegistrySubkey(const CStringA& parentText, HKEY parent, const CString& name, CFile& file,
                          const RegistryValueFilter& leaveOut = {});
// One value line: "name"=data.
QRVN_CORE_EXPORT void WriteRegistryValue(CFile& file, const CString& name, DWORD type, const BYTE* data, DWORD length);
