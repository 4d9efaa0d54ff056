// CThreadImportBase: the worker of a file import (iCalendar, vCard). The caller fills an input block,
// Start copies what the run needs (categories, the folder tree and the custom fields are deep copies,
// so the run never reads the application's live lists), and RunImportWorker runs it behind the
// progress window. The concrete worker's DoWork is the import; its results are set only by a run that
// committed its transaction, and are read after the thread has ended.
#pragma once

#include "core/windowing/CThreadBase.h"
#include "exchange/LibraryExport.h"
#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "items/CDbTreeFolderElem.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"

#include <memory>

class CDbManager;
class CDbTreeFolderStorage;

class QRVN_EXCHANGE_EXPORT CThreadImportBase : public CThreadBase {
public:
    static constexpr BYTE kThreadLetter = 'I';

    // What the caller hands to Start; it may go right after Start returns.
    class CInputParams {
    public:
        CInputParams() = default;
        virtual ~CInputParams() = default;

        CDbTreeFolderStorage* folderStorage = nullptr; // the application's live folder tree (target look-up)
        CDbManager* dbManager = nullptr;               // the connection the run writes on
        const CCategoryMan* categories = nullptr;      // not null
        const CDbTreeFolderElem* rootFolder = nullptr; // not null: the root of the folder tree
        const CCustomColumnMan* customFields = nullptr; // or null
        int checkFilesFirst = 0;    // count each file's items first and skip files without any
        int folderMode = 0;         // vCard: the one source path is a folder of cards
        int includeSubfolders = 0;  // vCard folder mode
        int keepFolderStructure = 0; // vCard folder mode: a contacts folder per subfolder
        int targetFolderUid = 0;    // 0: the default folder of each item kind
        CString userName;
        const CStringArray* sourcePaths = nullptr;
    };

    // What a committed run reports; all 0 until then.
    struct Results {
        int categoryWriteCount = 0;
        int newCustomFieldCount = 0;
        int newFolderCount = 0;
        int storedItemCount = 0;
        int firstItemKind = 0;
        int firstItemFolder = 0;
        int firstItemUid = 0;
        int skippedItemCount = 0;   // items of the files that could not be read (also set by a run
        CStringArray skipReasons;   // that stored none), and why the first few were not
    };

    CThreadImportBase();
    ~CThreadImportBase() override;

    // Copies the block and makes the worker's synchronisation objects; false when they cannot be
    // made (the thread then never runs and the result stays 0x80040559). Does not start the thread.
    bool Start(const CInputParams& params);

    const Results& GetResults() const { return m_results; }

protected:
    CDbTreeFolderStorage* m_folderStorage = nullptr;
    CDbManager* m_dbManager = nullptr;
    CCategoryMan m_categories;
    CDbTreeFolderElem m_folderTree;
    CCustomColumnMan m_customFields;
    int m_checkFilesFirst = 0;
    int m_folderMode = 0;
    int m_includeSubfolders = 0;
    int m_keepFolderStructure = 0;
    int m_targetFolderUid = 0;
    CString m_userName;
    CStringArray m_sourcePaths;
    Results m_results;
};

// What the user is told after a run that skipped items: how many were imported and skipped, and the
// first reasons, a line each. Empty when nothing was skipped.
QRVN_EXCHANGE_EXPORT CString DescribeSkippedItems(const CThreadImportBase::Results& results);
// The box shown after a run that stored some items and skipped others: DescribeSkippedItems, "..." when
// more were skipped than reasons kept, and where the log (at logPath, when known) lists them all.
// Empty when nothing was skipped.
QRVN_EXCHANGE_EXPORT CString DescribePartialImport(const CThreadImportBase::Results& results,
                                                   const CString& logPath);

// Which caller runs the import: the wizard's runs also wait on the worker's end signal and log the
// wait's result.
enum class ImportRunKind { TableOrFile, Wizard };

// Logs what an import is about to read: the path ("<null>" without one), then its size, attributes and
// creation time ("0" at error level when the file cannot be examined).
QRVN_EXCHANGE_EXPORT void LogImportFileStatus(const CString& path);

// Runs a started-up import worker (Start done; any worker on the thread base, the CSV and Outlook ones
// included) behind the progress window "Importing items..." and returns its result; a wizard run logs a
// failure. After a run that succeeded but skipped items, a warning box tells the user
// (DescribePartialImport).
QRVN_EXCHANGE_EXPORT HRESULT RunImportWorker(CThreadBase& worker, HWND owner, ImportRunKind kind);
