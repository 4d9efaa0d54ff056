// ExportThreads: the folder exports that the export wizard starts, each on a worker thread of its own
// while the user-interface thread shows "Exporting items..." and keeps dispatching messages:
// CThreadExportICAL writes the events or tasks of a folder into one iCalendar file,
// CThreadExportVCARD the contacts of a folder into card files in a destination folder, and
// CThreadExportCSV the occurrences of a folder's events in a date range into one CSV file. Each logs
// under the letter 'E' and reports only its result code (0x80040559 until its work ran), read after
// the thread has ended. A failed iCalendar or CSV export leaves the file as it was before.
#pragma once

#include "core/windowing/CThreadBase.h"
#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/MessageCore.h"

class CDbManager;

// What the wizard chose: the session's manager, the folder, the item kind (iCalendar: 3 events or 6
// tasks), the target (the file; for vCard the destination folder), and for CSV the range (the end is
// the moment after it).
struct QRVN_EXCHANGE_EXPORT ExportRunParams {
    CDbManager* dbManager = nullptr;
    int itemKind = 3;
    int folderUid = 0;
    CString path;
    COleDateTime rangeStart;
    COleDateTime rangeEnd;
};

class QRVN_EXCHANGE_EXPORT CThreadExportBase : public CThreadBase {
public:
    static constexpr BYTE kThreadLetter = 'E';
    CThreadExportBase();
    ~CThreadExportBase() override;
    // Copies the choices and makes the synchronisation objects (false, logged, when they cannot be made).
    bool SetParams(const ExportRunParams& params);

protected:
    ExportRunParams m_params;
};

class QRVN_EXCHANGE_EXPORT CThreadExportICAL : public CThreadExportBase {
protected:
    HRESULT DoWork() override;
};

class QRVN_EXCHANGE_EXPORT CThreadExportVCARD : public CThreadExportBase {
protected:
    HRESULT DoWork() override;
};

class QRVN_EXCHANGE_EXPORT CThreadExportCSV : public CThreadExportBase {
protected:
    HRESULT DoWork() override;
};

// Run one export behind the progress window over the owner and return the worker's result (logged
// when not 0). A successful run leaves the stopped progress bar up for the completion pause.
QRVN_EXCHANGE_EXPORT HRESULT RunICalendarExport(const ExportRunParams& params, HWND owner);
QRVN_EXCHANGE_EXPORT HRESULT RunVCardExport(const ExportRunParams& params, HWND owner);
QRVN_EXCHANGE_EXPORT HRESULT DoExportCSV(const ExportRunParams& params, HWND owner);
