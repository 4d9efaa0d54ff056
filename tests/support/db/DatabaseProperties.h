// Changes of a database file's header through the engine's service manager (embedded, as SYSDBA), as
// the administration tools make them.
#pragma once

#include <string>
#include <vector>

namespace dbtest {

// Runs one action of the database properties (the options after the file name: shutdown or online
// mode, write mode...) and waits for its end; "" on success, else the service's message.
std::string ChangeDatabaseProperties(const std::string& path, const std::vector<char>& options);

// Lets the engine hand the file's pages to the system without waiting for the disk at each write (forced
// writes off). What a test reads back is the same; only a crash of the whole system could lose it, and
// the test's files do not outlive the test. Commits on a busy disk cost milliseconds each with forced
// writes, and most database tests commit dozens of times. "" on success, else what failed.
std::string WriteWithoutWaitingForTheDisk(const std::string& path);

} // namespace dbtest
