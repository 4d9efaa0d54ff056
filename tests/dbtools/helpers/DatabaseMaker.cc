// A program making a new database from the template the install setting names, as a second program
// starting on the same machine does: says "ready", waits until it may take a shared lock on the gate file
// (which the test holds exclusively until every maker is ready, so the creations start together), then
// makes the database and says "created <code>".
//     qrvn_database_maker <gate file> <new database>
#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "dbtools/CreateDatabase.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    EnsureFirebirdRoot();
    const int gate = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (gate < 0)
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    if (::flock(gate, LOCK_SH) != 0)
        return 4;
    const HRESULT hr =
        DbCreateDatabase(kDbProtocolLocal, 0, CString(), CString(argv[2]), u"DBA", CString(), CString(), u"UTF8");
    std::printf("created %#x\n", unsigned(hr));
    std::fflush(stdout);
    ::close(gate);
    return 0;
}
