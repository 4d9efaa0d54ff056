// ImportWizardChoices: what the import wizard hands over when the user pressed Finish: the chosen
// source, its file (or folder) and options, the destination folder, the CSV column mapping and the
// Outlook data files. RunChosenImport then runs the import of that source behind the progress window
// with the session's connection, categories and folder tree.
#pragma once

#include "exchange/CImportInfoPST.h"
#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/window/MessageCore.h"

class CCategoryMan;
class CCustomColumnMan;
class CDbManager;
class CDbTreeFolderStorage;

// The wizard's sources.
namespace importsource {
constexpr int kOutlook = 0;
constexpr int kOlderProduct = 1;
constexpr int kICalendar = 2;
constexpr int kVCard = 3;
constexpr int kCsv = 4;
} // namespace importsource

struct QRVN_EXCHANGE_EXPORT ImportWizardChoices {
    int source = -1;
    int itemKind = 0;            // CSV and vCard: 3 events, 4 contacts, 5 notes, 6 tasks
    int firstLineHoldsNames = 1; // CSV
    int dateOrder = 0;           // CSV: 0 month-day-year, 1 day-month-year, 2 year-month-day
    char separator = ',';        // CSV
    CString sourcePath;
    int destinationFolder = 0;   // 0: the default folder of the kind
    // The older product's file: new folders, a calendar per item type, hidden events and hidden
    // tasks in folders of their own.
    int newFolders = 1;
    int perItemType = 0;
    int hiddenEventsApart = 1;
    int hiddenTasksApart = 1;
    // iCalendar: the files' reminders, the age of yearly events.
    int importReminders = 1;
    int calculateAge = 0;
    // vCard: a folder instead of one file, its subfolders, a contacts folder per subfolder.
    int folderMode = 0;
    int includeSubfolders = 0;
    int keepFolderStructure = 1;
    CArray<int, int> csvMapping;           // one E_IMPORT_FIELDS value per column
    CArray<CImportInfoPST> outlookFiles;   // the chosen Outlook data files with their folders
};

// What an import writes with: the open session's parts.
struct QRVN_EXCHANGE_EXPORT ImportSessionParts {
    CDbManager* dbManager = nullptr;
    const CCategoryMan* categories = nullptr;
    const CCustomColumnMan* customFields = nullptr;
    CDbTreeFolderStorage* folderTree = nullptr;
    CString userName;
};

// Runs the import of the chosen source with the progress window over the owner and returns its result;
// a source outside 0..4 imports nothing and answers 0x80040554.
QRVN_EXCHANGE_EXPORT HRESULT RunChosenImport(const ImportWizardChoices& choices, const ImportSessionParts& session,
                                             HWND owner);
