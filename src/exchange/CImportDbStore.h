// CImportDbStore: where an import run (iCalendar, vCard, an internet calendar's refresh) puts what its
// readers read: the database, in the run's one transaction. Each item goes into the target folder of
// its kind, which is made on first use; an iCalendar exception joins the series that the same run
// stored under its UID; the run's reminder rules apply; and the run's counters (stored items, new
// folders, the first item) are kept in the run's context.
//
// Every stored item gets a new UID text of its own: the file's UID only joins exceptions to their
// series within the run, so importing a file twice stores its items twice.
//
// Database failures are thrown as CDbStatus* (SaveImportedItem) or returned (WriteCategory); the
// caller ends the run and its transaction rolls back.
#pragma once

#include "exchange/IImportItemStore.h"
#include "exchange/LibraryExport.h"
#include "items/CBaseObjInfo.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

#include <deque>
#include <string>
#include <unordered_map>

class CDbManagerBase;
class CDbTransaction;
class CEventObj;
class IDbUserDirectory;
class IItemWriter;
class CImportInfoICAL;
class CKeptReminderStates;

class QRVN_EXCHANGE_EXPORT CImportDbStore : public IImportItemStore {
public:
    // Writes through the manager's connection in the transaction: the program's manager for an
    // import, the synchronization library's for an internet calendar's refresh; the items themselves
    // go through the manager's item writer (IItemWriter), folders and categories through the manager.
    // users is the session's
    // user directory (the manager itself). The context gives the targets and options and receives the
    // counters. userName is the database user on whose behalf items are made (creator and modifier
    // alike).
    CImportDbStore(CImportInfoICAL& context, CDbManagerBase& manager, const IDbUserDirectory& users,
                   CDbTransaction& transaction, const CString& userName);
    CImportDbStore(const CImportDbStore&) = delete;
    CImportDbStore& operator=(const CImportDbStore&) = delete;

    // Creates (uid 0) or widens a category in the run's transaction; 0 or the database's code.
    HRESULT WriteCategory(CCategoryObj& category) override;
    // Stores one item (an event, a task or a contact; other kinds are left out). instanceDate and
    // isException name the occurrence an exception replaces (importexception), overrideFlags the texts
    // it overrides. Throws CDbStatus* when the database fails.
    void SaveImportedItem(CBaseObj& item, const COleDateTime& instanceDate, int isException,
                          DWORD overrideFlags) override;

    // The record of the item stored under the file's UID text (case does not count); null for an
    // empty text or one not stored in this run.
    const CBaseObjInfo* FindImportedItem(const CString& uid) const;
    int GetImportedItemCount() const { return int(m_imported.size()); }

    // An internet calendar's refresh: the reminder states of the folder's events before it was
    // emptied; each event identical to its former copy takes its state back. Null for file imports.
    CKeptReminderStates* m_keptReminders = nullptr;

private:
    // The target folder of the item kind, made on first use; 0 for kinds no folder takes.
    int TargetFolder(int kind);
    int CreateTargetFolder(int slot, int folderType);
    // What became of an exception whose series the run stored: the item is now the series with one
    // more exception (Merged; instance is that exception's date), it is stored on its own (its date is
    // no occurrence), or nothing is stored (the series does not recur, has that exception already, or
    // the date cannot be placed).
    enum class Merge { Merged, Separate, Nothing };
    Merge MergeIntoSeries(CEventObj& item, const CBaseObjInfo& series, const COleDateTime& instanceDate,
                          int isException, DWORD overrideFlags, COleDateTime& instance);
    // Events only: notes as text, kept reminder states, the run's spans. Then the run's reminder
    // switches, and a new item's reminders start from the run's start.
    void ApplyReminderRules(CBaseObj& item);
    void Save(CBaseObj& item, const COleDateTime* occurrence);
    const CBaseObjInfo* FindByKey(const std::u16string& key) const;
    // key: the UID text lower-cased (UidKey), as the index holds it.
    void Remember(const CBaseObj& item, CString&& uidText, std::u16string&& key);
    void Count(const CBaseObj& item, bool merged);

    CImportInfoICAL& m_context;
    CDbManagerBase& m_manager;
    IItemWriter& m_writer;
    const IDbUserDirectory& m_users;
    CDbTransaction& m_transaction;
    CString m_userName;
    // When the run began: what was over or fell due before it is judged by this one moment, not by a
    // clock read for every item.
    COleDateTime m_started;
    // The records stay where they were made (a deque never moves them), so the index points at them.
    std::deque<CBaseObjInfo> m_imported;
    std::unordered_map<std::u16string, const CBaseObjInfo*> m_importedIndex; // lower-cased UID text -> record
};
