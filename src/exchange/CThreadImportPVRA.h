// CThreadImportPVRA: the worker that imports the events and tasks of an older product's data file. The
// program does not read that format itself: it loads the import library (libImpPVRA.so) by its full
// path, never by a bare name that the loader would search for, and calls its one export; the library
// calls back for each item type and each item (ImportPVRACallbacks.h) on this worker's thread. One
// write transaction holds the whole run (folders, categories, items, V_OPTIMIZE): it is committed
// when the library went through, otherwise dropped, so nothing of a failed run stays.
//
// Codes: 0; 0x80040580 no library at the path (126, or 1157: a library it needs is missing); another
// load failure's system code; 0x80040581 no export; 0x800405A2 no default Calendar or Tasks folder
// (new folders off); 0x80040582 the library did not go through (the library's own code is logged); a
// database code; 14 out of memory; 0x80040559 anything else.
#pragma once

#include "exchange/CThreadImportBase.h"
#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/kernel/ModuleLoader.h"
#include "platform/window/MessageCore.h"

#include <functional>

class CDbManager;
class CDbTransaction;
class CDbTreeFolderStorage;
class CImportInfoPVRA;

// The import library's file name, and its full path in the program's installation: the install
// folder ("Path"), else the folder of the program itself.
inline constexpr const char16_t* kImportLibraryName = u"libImpPVRA.so";
QRVN_EXCHANGE_EXPORT CString DefaultImportLibraryPath();

// On the file import's worker base: its copies of the categories and the folder tree, its user, its
// one source path and its run behind the progress window.
class QRVN_EXCHANGE_EXPORT CThreadImportPVRA : public CThreadImportBase {
public:
    // The transaction of a run: write, read committed, record version, waits on locks.
    static constexpr char kTransactionBlock[] = {3, 9, 15, 17, 6};

    // Stores the run's values, copies the categories and the folder tree below its root (root type
    // 100), and makes the worker's synchronisation objects: false when they cannot be made (the run
    // then never starts). Does not start the thread.
    bool Init(CDbTreeFolderStorage* folderOwner, CDbManager* dbManager, const CCategoryMan* categories, bool newFolders,
              bool perItemType, bool hiddenEventsApart, bool hiddenTasksApart, const CString& userName,
              const CString& sourcePath);
    // The library to load; DefaultImportLibraryPath unless set. Only a full path is ever loaded.
    void SetLibraryPath(const CString& path) { m_libraryPath = path; }
    // Told on the worker's thread after each stored item (CImportInfoPVRA::m_itemStored).
    void SetItemStoredObserver(std::function<void(const CImportInfoPVRA&)> observer)
    {
        m_itemStored = std::move(observer);
    }

protected:
    HRESULT DoWork() override;

private:
    // Everything between the library's load and its release, in the run's transaction; database
    // failures are thrown.
    HRESULT ImportWithLibrary(HMODULE library);
    // The events and tasks folders of the run: the default ones, or three new folders. 0 or a code.
    HRESULT ChooseBaseFolders(CImportInfoPVRA& context, CDbTransaction& transaction);

    int m_newFolders = 0;
    int m_perItemType = 0;
    int m_hiddenEventsApart = 0;
    int m_hiddenTasksApart = 0;
    CString m_libraryPath;
    std::function<void(const CImportInfoPVRA&)> m_itemStored;
};

// What the import wizard's older-product run needs: its choices and the open session's parts.
struct QRVN_EXCHANGE_EXPORT PvraImportRequest {
    CString path;                               // the older product's data file
    bool newFolders = false;                    // "Imported from Plovander" with "Calendar" and "Tasks"
    bool perItemType = false;
    bool hiddenEventsApart = false;
    bool hiddenTasksApart = false;
    CDbManager* dbManager = nullptr;
    const CCategoryMan* categories = nullptr;
    CDbTreeFolderStorage* folderTree = nullptr; // the application's folder tree
    CString userName;                           // the database user the items are made for
    HWND owner = nullptr;                       // the window the progress window stands over
    CString libraryPath;                        // empty: DefaultImportLibraryPath
};

// The import wizard's run: logs the file, runs the worker behind the progress window "Importing
// items..." and returns its result.
QRVN_EXCHANGE_EXPORT HRESULT ImportFromPVRA(const PvraImportRequest& request);
