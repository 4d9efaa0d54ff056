// A program holding the template database attached, as another program's creation does while it runs:
// attaches the file embedded as the template's reader, says "attached" (or "failed <code>") on its
// standard output and waits until the test kills it.
//     qrvn_template_holder <template file>
#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "dbtools/TemplateDatabase.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    EnsureFirebirdRoot();
    CDbDataBase db;
    const HRESULT hr = AttachTemplateDatabase(db, kDbProtocolLocal, 0, CString(), CString(argv[1]));
    std::printf(hr == 0 ? "attached\n" : "failed %#x\n", unsigned(hr));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
