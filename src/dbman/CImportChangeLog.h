// CImportChangeLog: while an object lives, the items its session inserts (an import's run, in one
// transaction) are logged per folder instead of per item: Write puts one change-log row per folder
// into the run's transaction, with the number of items the run wrote there, and that row tells every
// other user once that the folder changed (I_LOG2, kind 100). A row and a notification per item told
// the other users nothing more: their programs read a folder that changed in one transaction again
// either way, and ten thousand notifications asked them whether to read them at all.
//
// Only inserts are gathered; updates, moves and deletes keep their rows per item. Without Write (the
// run failed and its transaction rolls back) nothing is written.
#pragma once

#include "dbman/LibraryExport.h"

#include <map>

class CBaseObj;
class CDbManagerBase;
class CDbTransaction;

class QRVN_DBMAN_EXPORT CImportChangeLog {
public:
    explicit CImportChangeLog(CDbManagerBase& session);
    ~CImportChangeLog();
    CImportChangeLog(const CImportChangeLog&) = delete;
    CImportChangeLog& operator=(const CImportChangeLog&) = delete;

    // Counts an inserted item for its folder.
    void AddInsertedItem(const CBaseObj& item);
    // The rows of the folders counted so far, in the transaction; the counts start again. Throws
    // CDbStatus* when the database fails.
    void Write(CDbTransaction& tr);

    // Write of the log the session gathers now, for a run whose steps do not hold the object; nothing
    // when none gathers.
    static void WriteGathered(CDbManagerBase& session, CDbTransaction& tr);

    int GetFolderCount() const { return int(m_itemsPerFolder.size()); }

private:
    CDbManagerBase& m_session;
    CImportChangeLog* m_outer;
    std::map<int, int> m_itemsPerFolder; // folder UID -> items inserted there
};
