// The build tree's cache of database files that take long to make: each is made once per change of
// what made it and then copied for every test, since the engine opens a database file for one process
// only and tests run side by side in processes of their own.
#pragma once

#include <functional>
#include <string>

namespace dbtest {

// Makes a database file at a path it is given; "" on success, else what failed.
using DatabaseMaker = std::function<std::string(const std::string& path)>;

// The cached file "<kind>-<key>-async.fdb", made with make when it is not there yet. One process makes it
// while the others wait; it is made under a name of its own and renamed into place, so no test ever
// copies a half-made file, and files of the same kind under other keys go once it is there. The file,
// and so every copy, has forced writes off (WriteWithoutWaitingForTheDisk). On failure
// the test fails with the maker's message and the result is "".
std::string CachedDatabase(const std::string& kind, const std::string& key, const DatabaseMaker& make);

// Copies a cached file (CachedDatabase) to path, replacing what is there; fails the test when it cannot.
void CopyCachedDatabase(const std::string& cached, const std::string& path);

} // namespace dbtest
