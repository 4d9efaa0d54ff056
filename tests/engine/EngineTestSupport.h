// Helpers of the engine-extension tests, on top of the database test helpers (DbTestSupport.h): the
// SQL that declares the function library as the schema does, a database with it declared, and the
// segments of a blob as the engine hands them out.
#pragma once

#include "support/db/DbTestSupport.h"

#include <string>
#include <vector>

namespace enginetest {

// DECLARE EXTERNAL FUNCTION for the ten functions of module 'QRVNFUNC'.
const std::vector<std::string>& FunctionDeclarations();

// A new, empty database with the library's functions declared.
class FunctionLibraryDatabase : public dbtest::EmptyDatabase {
public:
    FunctionLibraryDatabase();
};

// The segments of the blob the SELECT returns (lengths in order) and its bytes.
std::vector<size_t> QueryBlobSegments(CDbDataBase& db, const std::string& sql, std::string* bytes = nullptr);

} // namespace enginetest
