/*
 * Keeps prepared statements by SQL text, so that a repeated text is only executed. The caches of a
 * thread form a chain from t_innermost through m_outer, which OfThread searches for a connection.
 * Execute prepares and runs one-off statements itself, while row statements are lent out by
 * BorrowRowStatement and handed back through ReturnRowStatement. Both paths first compare the
 * connection's handle with m_attachment and start afresh when it has changed.
 */
#include "db/CDbStatementCache.h"

#include "db/DbRowDescriptor.h"

namespace {

// Head of the calling thread's chain. Being thread-local, it needs no lock.
thread_local CDbStatementCache* t_innermost = nullptr;

} // namespace

CDbStatementCache::CDbStatementCache(CDbDataBase& db, bool keepRowStatements)
    : m_db(db), m_outer(t_innermost), m_keepRowStatements(keepRowStatements)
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
    if (m_db.IsAttached() && *m_db.GetHandlePtr() == m_attachment) {
        for (auto& entry : m_statements)
            m_db.FreePrepared(entry.second);
        // Handle 0 marks an entry that was lent out but not yet prepared by its borrower, so there
        // is nothing to free.
        for (auto& entry : m_rowStatements)
            if (entry.second.handle != 0)
                m_db.FreePrepared(entry.second.handle);
    }
    m_statements.clear();
    m_rowStatements.clear();
}

// The first loan of a text makes an entry with handle 0 and sets kept to false; the borrower
// prepares through the returned pointer, which fills the entry. After the return, the next loan
// finds the handle and sets kept to true.
DbHandle* CDbStatementCache::BorrowRowStatement(const char* sql, bool& kept)
{
    kept = false;
    if (!m_keepRowStatements)
        return nullptr;
    if (*m_db.GetHandlePtr() != m_attachment) {
        FreeAll();
        m_attachment = *m_db.GetHandlePtr();
    }
    auto found = m_rowStatements.find(std::string_view(sql));
    if (found == m_rowStatements.end())
        found = m_rowStatements.emplace(sql, RowStatement()).first;
    RowStatement& entry = found->second;
    if (entry.lent)
        return nullptr;
    entry.lent = true;
    kept = entry.handle != 0;
    // Points into the map. Adding other texts does not move the element, but FreeAll or erasing
    // the entry ends the pointer's life.
    return &entry.handle;
}

void CDbStatementCache::ReturnRowStatement(const char* sql)
{
    const auto found = m_rowStatements.find(std::string_view(sql));
    if (found == m_rowStatements.end())
        return;
    found->second.lent = false;
    // A handle whose preparation failed is not kept.
    if (found->second.handle == 0)
        m_rowStatements.erase(found);
}

HRESULT CDbStatementCache::Execute(isc_tr_handle* transaction, const char* sql, DbRowDescriptor* input,
                                   DbRowDescriptor* output)
{
    // m_attachment starts at 0, so the first call on an attached connection also comes through
    // here, with empty maps.
    if (*m_db.GetHandlePtr() != m_attachment) {
        FreeAll();
        m_attachment = *m_db.GetHandlePtr();
    }
    auto found = m_statements.find(std::string_view(sql));
    if (found == m_statements.end()) {
        isc_stmt_handle statement = 0;
        // A failed preparation stores nothing, so the next call with this text prepares it again.
        // A failed execution further down leaves the statement held.
        if (const HRESULT hr = m_db.PrepareStatement(transaction, sql, statement); hr != 0)
            return hr;
        found = m_statements.emplace(sql, statement).first;
    }
    return m_db.ExecutePrepared(transaction, found->second, sql, input, output);
}
