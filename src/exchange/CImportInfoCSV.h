// CImportInfoCSV: one CSV import: the open file, where the items go (manager, transaction, folder,
// users, category list), how the file reads (separator, OEM page, header row, date order) and the
// column mapping, one E_IMPORT_FIELDS value per column. Import reads every record into a new item of
// the kind and saves it in the caller's transaction; nothing is committed here.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

class CCategoryMan;
class CDbManager;
class CDbTransaction;
class CFileCSV;

// The program fields a column can feed. The numbers are the mapping page's and never change.
enum E_IMPORT_FIELDS : int {
    IMPORT_NONE = 0,
    IMPORT_TITLE = 1,
    IMPORT_LOCATION = 2,
    IMPORT_CATEGORIES = 3,
    IMPORT_NOTES = 4,
    IMPORT_PRIVATE = 5,
    IMPORT_LAST_NAME = 6,          // 6-12: contact texts 0, 1, 2, 3, 4, 7, 8
    IMPORT_JOB_TITLE = 12,
    IMPORT_PRIMARY_EMAIL = 13,     // 13-17: e-mail entries
    IMPORT_WORK_EMAIL = 17,
    IMPORT_WEB_PAGE = 18,          // 18-25: web addresses
    IMPORT_TWITTER = 25,
    IMPORT_GOOGLE_TALK = 26,       // 26-31: instant messaging
    IMPORT_YAHOO = 31,
    IMPORT_WORK_PHONE = 32,        // 32-50: phones
    IMPORT_TTY_TDD = 50,
    IMPORT_WORK_COUNTRY = 51,      // 51-57 work, 58-64 home, 65-71 other: country, ZIP, state, city,
    IMPORT_OTHER_STREET3 = 71,     // street, street 2, street 3
    IMPORT_DEPARTMENT = 72,        // 72-80: contact texts 9-17
    IMPORT_SPOUSE = 80,
    IMPORT_CHILDREN = 81,
    IMPORT_HOBBIES = 82,
    IMPORT_BIRTHDAY = 83,
    IMPORT_ANNIVERSARY = 84,
    IMPORT_GENDER = 85,
    IMPORT_EVENT_START_DATE = 86,
    IMPORT_EVENT_START_TIME = 87,
    IMPORT_EVENT_END_DATE = 88,
    IMPORT_EVENT_END_TIME = 89,
    IMPORT_NOTE_DATE = 90,
    IMPORT_TASK_START_DATE = 91,
    IMPORT_TASK_DUE_DATE = 92,
    IMPORT_TASK_COMPLETED = 93,
};

class QRVN_EXCHANGE_EXPORT CImportInfoCSV {
public:
    CImportInfoCSV() = default;
    virtual ~CImportInfoCSV() = default;
    CImportInfoCSV(const CImportInfoCSV&) = default;
    CImportInfoCSV& operator=(const CImportInfoCSV&) = default;

    // Reads the whole file after its byte-order mark. 0, 14 when a field cannot be held in memory,
    // 0x80040552 for an item kind that is not imported, or the code of a database failure while a
    // record was saved (the caller rolls back).
    HRESULT Import();

    CFileCSV* m_file = nullptr;
    CDbManager* m_dbManager = nullptr;
    CCategoryMan* m_categories = nullptr; // names met for the first time are added
    CString m_ownerUser;
    CString m_currentUser;
    CDbTransaction* m_transaction = nullptr;
    UINT m_targetFolder = 0;
    int m_itemKind = 0;   // 3 events, 4 contacts, 5 notes, 6 tasks
    int m_oem = 0;        // 8-bit fields are in the OEM page
    int m_headerRow = 0;  // the first record holds titles
    int m_dateOrder = 0;  // csvdateorder
    char m_separator = ',';
    CArray<int, int> m_mapping;
    int m_importedCount = -1;
    // Records that lost fields to the readers' bounds, and the first reasons.
    int m_skippedItemCount = 0;
    CStringArray m_skipReasons;
};

// The readers of the four kinds over a file whose encoding DetectFileEncoding found.
QRVN_EXCHANGE_EXPORT HRESULT ImportEventsFromCSV(CImportInfoCSV& info, int encoding);
QRVN_EXCHANGE_EXPORT HRESULT ImportContactsFromCSV(CImportInfoCSV& info, int encoding);
QRVN_EXCHANGE_EXPORT HRESULT ImportNotesFromCSV(CImportInfoCSV& info, int encoding);
QRVN_EXCHANGE_EXPORT HRESULT ImportTasksFromCSV(CImportInfoCSV& info, int encoding);
