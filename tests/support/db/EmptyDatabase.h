// A new, empty database (UTF8) made through the program's connection class, attached as its owner.
#pragma once

#include "support/db/TempDatabase.h"

namespace dbtest {

class EmptyDatabase : public TempDatabase {
public:
    explicit EmptyDatabase(const char16_t* owner = kSysdba);
};

} // namespace dbtest
