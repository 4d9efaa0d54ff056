/*
 * Places the file in the temporary folder and drops it if still attached.
 */
#include "support/db/TempDatabase.h"

namespace dbtest {

TempDatabase::TempDatabase() : m_path(m_dir.File("test.fdb")) {}

TempDatabase::~TempDatabase()
{
    if (m_db.IsAttached())
        m_db.Drop();
}

} // namespace dbtest
