// CThreadImportICAL: the worker that imports iCalendar files into the database. One write transaction
// holds the whole run: every file is parsed by libical line by line and read by the iCalendar readers,
// whose items CImportDbStore stores; then the database is tidied (V_OPTIMIZE) and everything is
// committed, or on any failure nothing is. Events go to the chosen calendar folder (or the default
// one), tasks always to the default task folder.
//
// Codes: 0; 0x80040583 no iCalendar library; 0x80040552 no file; 0x800405A2 no fitting target folder
// (before any file is opened); 0x80040585 no calendar in any file; 0x80040587 no item stored; a
// reader's failure code; a database code; 14 out of memory; 0x80040559 anything else.
#pragma once

#include "exchange/CThreadImportBase.h"
#include "exchange/LibraryExport.h"

class CCategoryMan;
class CDbManager;
class CDbTreeFolderStorage;
class CICalContext;

class QRVN_EXCHANGE_EXPORT CThreadImportICAL : public CThreadImportBase {
public:
    // The transaction of a run: write, read committed, record version, waits on locks.
    static constexpr char kTransactionBlock[] = {3, 9, 15, 17, 6};

    // The wizard's choices of the parse: import the files' reminders, count ages of yearly events.
    // Both on unless set.
    void SetReadChoices(bool importReminders, bool showAge)
    {
        m_importReminders = importReminders;
        m_showAge = showAge;
    }

protected:
    HRESULT DoWork() override;

private:
    // Everything after the library's load, in the run's transaction; database failures are thrown.
    HRESULT ImportFiles(CICalContext& icalContext);

    bool m_importReminders = true;
    bool m_showAge = true;
};

// What the import wizard's iCalendar run needs: the wizard's choices and the open session's parts.
struct QRVN_EXCHANGE_EXPORT ICalImportRequest {
    CString path;                       // the file to import
    int destinationFolderUid = 0;       // the chosen calendar folder; 0 the default one
    bool importReminders = true;
    bool showAge = true;                // yearly events count the age
    CDbManager* dbManager = nullptr;    // the session's connection
    const CCategoryMan* categories = nullptr;
    CDbTreeFolderStorage* folderTree = nullptr; // the application's folder tree (root and target look-up)
    CString userName;                   // the database user the items are made for
    HWND owner = nullptr;               // the window the progress window stands over
};

// The import wizard's run of an iCalendar import: logs the file, runs the worker behind the progress
// window and returns its result (a failure is logged).
QRVN_EXCHANGE_EXPORT HRESULT DoImportICAL(const ICalImportRequest& request);
