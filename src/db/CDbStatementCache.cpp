#include "db/CDbStatementCache.h"

#include "db/DbRowDescriptor.h"

namespace {

thread_local CDbStatementCache* t_innermost = nullptr;

} // namespace

CDbStatementCache::CDbStatementCache(CDbDataBase& db) : m_db(db), m_outer(t_innermost)
{
    t_innermost = this;
}

CDbStatementCache::~CDbStatementCache()
{
    FreeAll();
    // Caches end in the reverse order of their making on their thread.
    t_innermost = m_outer;
}

CDbStatementCache* CDbStatementCache::OfThread(const CDbDataBase* db)
{
    for (CDbStatementCache* cache = t_innermost; cache != nullptr; cache = cache->m_outer)
        if (&cache->m_db == db)
            return cache;
    return nullptr;
}

void CDbStatementCache::FreeAll()
{
    // Handles of an earlier attachment went with it.
    if (m_db.IsAttached() && *m_db.GetHandlePtr() == m_attachment)
        for (auto& entry : m_statements)
            m_db.FreePrepared(entry.second);
    m_statements.clear();
}

HRESULT CDbStatementCache::Execute(isc_tr_handle* transaction, const char* sql, DbRowDescriptor* input,
                                   DbRowDescriptor* output)
{
    if (*m_db.GetHandlePtr() != m_attachment) {
        FreeAll();
        m_attachment = *m_db.GetHandlePtr();
    }
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        isc_stmt_handle statement = 0;
        if (const HRESULT hr = m_db.PrepareStatement(transaction, sql, statement); hr != 0)
            return hr;
        found = m_statements.emplace(sql, statement).first;
    }
    return m_db.ExecutePrepared(transaction, found->second, sql, input, output);
}
