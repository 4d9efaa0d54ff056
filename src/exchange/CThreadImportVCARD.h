// CThreadImportVCARD: the worker that imports contacts from vCard files: a list of files, or one
// folder (its subfolders too when asked, each as a contacts folder of its own name when the structure
// is kept). Every card is read into a new contact with a new GUID and stored in one transaction,
// which is committed when at least one contact was stored and rolled back otherwise; a database or
// memory failure while a card is stored ends the run with its code and stores nothing.
#pragma once

#include "exchange/CImportInfoICAL.h"
#include "exchange/CThreadImportBase.h"
#include "exchange/LibraryExport.h"
#include "exchange/vcard/VCard.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CCategoryMan;
class CCustomColumnMan;
class CDbTransaction;
class CDbTreeFolderStorage;
class CDbTreeFolderElem;

// The parse context of a vCard run, with the connection its folders and field definitions are
// written on.
class QRVN_EXCHANGE_EXPORT CVCardImportContext : public CImportInfoICAL {
public:
    CDbManager* m_dbManager = nullptr;
    CDbTransaction* m_transaction = nullptr;
};

class QRVN_EXCHANGE_EXPORT CThreadImportVCARD : public CThreadImportBase {
public:

    using CThreadBase::Run; // the thread's own; the private Run below is the import's

protected:
    HRESULT DoWork() override;

private:
    HRESULT Run(CDbTransaction& tr);
    // The contacts folder the cards go to: the chosen one, or the default writable one; 0 when there is
    // none of folder type 4.
    int FindTargetFolder() const;
};

// What the import wizard hands to a vCard run.
struct QRVN_EXCHANGE_EXPORT VCardImportRequest {
    CDbManager* dbManager = nullptr;
    CDbTreeFolderStorage* folderTree = nullptr; // the application's; the run works on a copy
    const CCategoryMan* categories = nullptr;
    const CCustomColumnMan* customFields = nullptr;
    CString userName;
    CString path;               // the file, or the folder in folder mode
    int folderMode = 0;
    int includeSubfolders = 0;
    int keepFolderStructure = 1;
    int checkFilesFirst = 0;
    int targetFolderUid = 0;    // 0: the default contacts folder
    HWND owner = nullptr;
};

// The wizard's run: the worker behind the progress window; its result.
QRVN_EXCHANGE_EXPORT HRESULT DoImportVCARD(const VCardImportRequest& request);

// Imports every vCard file of the folder (".vcf" in any case), in the order of their names, then its
// subfolders when includeSubfolders is set; links to folders are not followed. 0, or the code of a
// failure that ends the run.
QRVN_EXCHANGE_EXPORT HRESULT ImportVCardFolder(CVCardImportContext& context, BOOL includeSubfolders, BOOL keepStructure, const CString& path);
// Imports one file. A file that cannot be opened is skipped (logged) and gives 0; a database or memory
// failure gives its code.
QRVN_EXCHANGE_EXPORT HRESULT ImportVCardFile(CVCardImportContext& context, const CString& path);
// Reads the cards of one open file and stores their contacts. Cards the reader cannot use (badly
// formatted, without any name) are skipped; 0, or the code of a failure that ends the run.
QRVN_EXCHANGE_EXPORT HRESULT ImportVCardComponents(CVCardImportContext& context, vcard::Parser* parser);
// The contacts subfolder of the name under the parent (case does not count), made when missing; the
// parent itself when it is not in the run's folder tree. Throws CDbStatus* when the database fails.
QRVN_EXCHANGE_EXPORT int GetOrCreateContactSubfolder(CVCardImportContext& context, int parentUid, const CString& name);
// Records a folder just made in the run's folder-tree copy: 0, or 0x8007000E when it cannot be added.
QRVN_EXCHANGE_EXPORT HRESULT AddFolderToImportTree(CVCardImportContext& context, int parentUid, const CDbTreeFolderElem& folder);
