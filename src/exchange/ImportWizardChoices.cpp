/*
 * Translates the wizard's choices and the open session into the request of one import and runs it.
 * RunChosenImport picks the function by source; each copies just the options its importer knows
 * and returns that importer's result unchanged. The database manager, categories and folder tree
 * are passed on as plain pointers, so the session keeps owning them.
 */
#include "exchange/ImportWizardChoices.h"

#include "core/log/ResultCodesProgram.h"
#include "exchange/CImportDataFromPST.h"
#include "exchange/CThreadImportCSV.h"
#include "exchange/CThreadImportICAL.h"
#include "exchange/CThreadImportPST.h"
#include "exchange/CThreadImportPVRA.h"
#include "exchange/CThreadImportVCARD.h"
#include "items/CDbTreeFolderStorage.h"

#include <memory>

namespace {

// Outlook files bring their own folders, so neither the source path nor the destination folder of
// the choices is used here.
HRESULT RunOutlook(const ImportWizardChoices& choices, const ImportSessionParts& session, HWND owner)
{
    // Each data file's top folder goes below the entry of the program's own folders.
    const CDbTreeFolderElem* own = session.folderTree ? session.folderTree->FindChildByRootType(folderroot::kAllFolders)
                                                      : nullptr;
    // Without a folder tree, or without that entry in it, the parent is 0.
    const int topParent = own ? own->m_uid : 0;
    OutlookImportRunParams run;
    run.dbManager = session.dbManager;
    run.categories = session.categories;
    // Only the address is passed, so the choices must stay alive and unchanged while the run uses
    // them.
    run.sources = &choices.outlookFiles;
    // The importer is made later, once the run has a manager and a transaction to give it. The
    // parent is captured by value, so the function does not depend on this stack frame.
    run.makeImporter = [topParent](CDbManager& manager, CCategoryMan& categories, CDbTransaction& transaction) {
        return std::make_unique<CImportDataFromPST>(manager, categories, transaction, topParent);
    };
    return DoImportPST(run, owner);
}

HRESULT RunOlderProduct(const ImportWizardChoices& choices, const ImportSessionParts& session, HWND owner)
{
    PvraImportRequest run;
    // The wizard keeps its options as int; the comparisons with 0 turn any non-zero value into
    // true.
    run.path = choices.sourcePath;
    run.newFolders = choices.newFolders != 0;
    run.perItemType = choices.perItemType != 0;
    run.hiddenEventsApart = choices.hiddenEventsApart != 0;
    run.hiddenTasksApart = choices.hiddenTasksApart != 0;
    run.dbManager = session.dbManager;
    run.categories = session.categories;
    run.folderTree = session.folderTree;
    run.userName = session.userName;
    run.owner = owner;
    return ImportFromPVRA(run);
}

HRESULT RunICalendar(const ImportWizardChoices& choices, const ImportSessionParts& session, HWND owner)
{
    ICalImportRequest run;
    run.path = choices.sourcePath;
    run.destinationFolderUid = choices.destinationFolder;
    run.importReminders = choices.importReminders != 0;
    run.showAge = choices.calculateAge != 0;
    run.dbManager = session.dbManager;
    run.categories = session.categories;
    run.folderTree = session.folderTree;
    run.userName = session.userName;
    run.owner = owner;
    return DoImportICAL(run);
}

HRESULT RunVCard(const ImportWizardChoices& choices, const ImportSessionParts& session, HWND owner)
{
    VCardImportRequest run;
    run.dbManager = session.dbManager;
    run.folderTree = session.folderTree;
    run.categories = session.categories;
    // Custom fields are handed over for this source alone; the other requests have no use for them
    // here.
    run.customFields = session.customFields;
    run.userName = session.userName;
    run.path = choices.sourcePath;
    // In folder mode the source path names a folder instead of one file. The three folder options
    // pass as the ints they are, without the comparison used for the other sources.
    run.folderMode = choices.folderMode;
    run.includeSubfolders = choices.includeSubfolders;
    run.keepFolderStructure = choices.keepFolderStructure;
    run.targetFolderUid = choices.destinationFolder;
    run.owner = owner;
    return DoImportVCARD(run);
}

HRESULT RunCsv(const ImportWizardChoices& choices, const ImportSessionParts& session, HWND owner)
{
    CsvImportRunParams run;
    run.description.m_dbManager = session.dbManager;
    // The session's user serves both as the owner of the imported items and as the user who
    // imports.
    run.description.m_ownerUser = session.userName;
    run.description.m_currentUser = session.userName;
    run.description.m_targetFolder = UINT(choices.destinationFolder);
    run.description.m_itemKind = choices.itemKind;
    run.description.m_headerRow = choices.firstLineHoldsNames;
    run.description.m_dateOrder = choices.dateOrder;
    run.description.m_separator = choices.separator;
    // The description gets its own copy of the column mapping, unlike the Outlook run, which
    // points into the choices.
    run.description.m_mapping.Copy(choices.csvMapping);
    run.categories = session.categories;
    run.path = choices.sourcePath;
    return DoImportCSV(run, owner);
}

} // namespace

HRESULT RunChosenImport(const ImportWizardChoices& choices, const ImportSessionParts& session, HWND owner)
{
    switch (choices.source) {
    case importsource::kOutlook:
        return RunOutlook(choices, session, owner);
    case importsource::kOlderProduct:
        return RunOlderProduct(choices, session, owner);
    case importsource::kICalendar:
        return RunICalendar(choices, session, owner);
    case importsource::kVCard:
        return RunVCard(choices, session, owner);
    case importsource::kCsv:
        return RunCsv(choices, session, owner);
    // The initial source of -1 also ends here, so choices in which no source was set start no
    // import.
    default:
        return QRVN_E_NOT_IMPLEMENTED;
    }
}
