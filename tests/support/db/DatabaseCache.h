// The build tree's cache of database files that take long to make: each is made once per change of
// what made it and then copied for every test, since the engine opens a database file for one process
// only and tests run side by side in processes of their own.
#pragma once

#include <functional>
#include <string>

namespace dbtest {

// Makes a database file at a path it is given; "" on success, else what failed.
using DatabaseMaker = std::function<std::string(const std::string& path)>;

// The cached file "<kind>-<key>-m<maker>-async.fdb", made with make when it is not there yet. The key
// names what the file is made from (the template, the schema); <maker> is the digest of the code that
// makes it, which the caller need not give: the build digests the files of this folder and, where the
// call is made elsewhere, of the calling file's folder (tests/support/db/CMakeLists.txt), so an edit of
// a maker, or of a helper it calls, makes the file anew. A call from a folder the build does not digest
// fails the test. One process makes the file while the others wait; it is made under a name of its own
// and renamed into place, so no test ever copies a half-made file, and files of the same kind under
// other keys go once it is there. The file, and so every copy, has forced writes off
// (WriteWithoutWaitingForTheDisk). On failure the test fails with the maker's message and the result is "".
// (The caller's file comes from __builtin_FILE(): clang 14, which the sanitized builds use, gives no
// std::source_location with this standard library.)
std::string CachedDatabase(const std::string& kind, const std::string& key, const DatabaseMaker& make,
                           const char* callerFile = __builtin_FILE());

// The digest of the maker code for a call from the source file (as the compiler names it, relative to
// the source tree); "" when the build digests no folder of it.
std::string MakerDigest(const std::string& callerFile);

// The digest the build gives the source folder (relative to the source tree); "" when it gives none.
std::string FolderDigest(const std::string& folder);

// Copies a cached file (CachedDatabase) to path, replacing what is there; fails the test when it cannot.
void CopyCachedDatabase(const std::string& cached, const std::string& path);

} // namespace dbtest
