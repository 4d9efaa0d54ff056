// A database made from the program's schema source, not by the program's creation code: every object of
// the creation list in one write transaction (as creation runs it), then every procedure and trigger
// body, then a USERS row for each registered user (no further initial data). A body that calls the
// function library stays a stub where the engine cannot load the library, which it needs to compile
// such a body.
//
// The file is made once per change of the schema, owner and users, kept in the build tree's cache and
// copied for each test (DatabaseCache.h).
#pragma once

#include "support/db/TempDatabase.h"

#include <string>
#include <vector>

namespace dbtest {

class SchemaSourceDatabase : public TempDatabase {
public:
    // Made and attached as owner.
    explicit SchemaSourceDatabase(const char16_t* owner = kSysdba,
                                  const std::vector<std::string>& registeredUsers = {"SYSDBA", "$PUBLIC"});

    // The routines whose bodies were left as stubs because the function library is missing.
    std::vector<std::string> SkippedBodies() const;
    // The users and initial data of a new database as creation makes them: I_USER for SYSDBA, $PUBLIC
    // and DBA, then GENERATE_DATA(0). Fails the test on an error.
    void AddInitialData();
};

// Whether the engine can load the program's function library (libQRVNFUNC.so in the udf folder of the
// engine root the program uses).
bool FunctionLibraryInstalled();

} // namespace dbtest
