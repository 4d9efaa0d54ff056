// LoadFileFunction: FLOADFILE, which copies a file of the database server's machine into a blob.
//
// The path may name the common application-data folder as "%ALLUSERSPROFILE%" (one text for every
// machine; here that is the machine-wide data folder), and other environment references are
// expanded; backslashes separate folders as forward slashes do. Because any user of the database
// may call the function, it reads only inside the one folder its callers name files in, the
// machine's "<data>/<maker>/<product>" folder (the user's own data folder, which holds the database
// and its backups, is not read). A path that is relative, holds a ".." part, leaves that folder
// (symbolic links are followed before the check) or names anything but a regular file is not read,
// like a file that cannot be opened: the blob stays as the engine gave it. Nor is a database or a
// backup ever handed out, wherever it lies: a name with the extension of one, or a file that begins
// with the engine's database header or backup header, is refused the same way.
//
// The file is written in segments of kLoadFileSegment bytes (the last one shorter).
#pragma once

#include "engine/udf/functions/Utf8Cut.h"
#include "platform/base/CStringT.h"

#include <cstddef>
#include <ibase.h>
#include <string>

namespace udf {

constexpr size_t kLoadFilePathBuffer = CStringBufferBytes(260); // CSTRING(260)
constexpr size_t kLoadFileSegment = 32769;

// The path text with "%ALLUSERSPROFILE%" and the environment expanded and the separators made '/'.
std::string ExpandLoadFilePath(const CString& path);
// The folder FLOADFILE may read from (not created, not resolved).
std::string GetLoadFileFolder();
// Whether a file's name (its extension, any case) or its first bytes make it a database or a backup.
bool IsDatabaseFileName(const std::string& path);
bool IsDatabaseFileHeader(const unsigned char* bytes, size_t count);
// The real path of an allowed regular file, or empty.
std::string ResolveLoadFilePath(const std::string& expandedPath);

void LoadFileIntoBlob(const char* path, BLOBCALLBACK blob);

} // namespace udf
