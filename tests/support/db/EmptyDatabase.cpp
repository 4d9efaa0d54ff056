/*
 * Creates a UTF8 database at m_path through m_db; a failed creation marks the test as failed, yet
 * the constructor still completes.
 */
#include "support/db/EmptyDatabase.h"

#include "db/ConnectionStrings.h"

#include <gtest/gtest.h>

namespace dbtest {

EmptyDatabase::EmptyDatabase(const char16_t* owner)
{
    const HRESULT hr = m_db.Create(kDbProtocolLocal, 0, CString(), CString(m_path.c_str()), owner, kSysdbaPassword,
                                   CString(), u"UTF8");
    EXPECT_EQ(hr, 0) << "creating " << m_path << ": " << EngineError(m_db);
}

} // namespace dbtest
