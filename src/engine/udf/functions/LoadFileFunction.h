// LoadFileFunction: FLOADFILE, which copies a file of the database server's machine into a blob.
//
// The path may name the common application-data folder as "%ALLUSERSPROFILE%" (one text for every
// machine; here that is the machine-wide data folder), and other environment references are
// expanded; backslashes separate folders as forward slashes do. Because any user of the database
// may call the function, only files inside the program's own data folders are read: the machine's
// and the engine user's "<data>/<maker>/<product>" folders. A path that is relative, holds a ".."
// part, leaves those folders (symbolic links are followed before the check) or names anything but
// a regular file is not read, like a file that cannot be opened: the blob stays as the engine gave
// it.
//
// The file is written in segments of kLoadFileSegment bytes (the last one shorter).
#pragma once

#include "engine/udf/functions/Utf8Cut.h"
#include "platform/base/CStringT.h"

#include <cstddef>
#include <ibase.h>
#include <string>
#include <vector>

namespace udf {

constexpr size_t kLoadFilePathBuffer = CStringBufferBytes(260); // CSTRING(260)
constexpr size_t kLoadFileSegment = 32769;

// The path text with "%ALLUSERSPROFILE%" and the environment expanded and the separators made '/'.
std::string ExpandLoadFilePath(const CString& path);
// The folders FLOADFILE may read from (not created, not resolved).
std::vector<std::string> GetLoadFileFolders();
// The real path of an allowed regular file, or empty.
std::string ResolveLoadFilePath(const std::string& expandedPath);

void LoadFileIntoBlob(const char* path, BLOBCALLBACK blob);

} // namespace udf
