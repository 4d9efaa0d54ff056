// CThreadImportCSV: the worker of a CSV import. It reads the file in one write transaction with the
// CSV import of CImportInfoCSV and commits only when at least one item was saved; a file without an
// importable record (0x8004058F), a failure, or a database error while a record is stored rolls the
// whole run back. It logs under 'I' and reports its result code, read after the thread has ended.
#pragma once

#include "core/windowing/CThreadBase.h"
#include "exchange/CImportInfoCSV.h"
#include "exchange/CThreadImportBase.h"
#include "exchange/LibraryExport.h"
#include "items/CCategoryMan.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/MessageCore.h"

// What the import wizard hands to the run: the import's description (its file and transaction are
// the worker's), the user's categories (copied) and the file.
struct QRVN_EXCHANGE_EXPORT CsvImportRunParams {
    CImportInfoCSV description;
    const CCategoryMan* categories = nullptr;
    CString path;
};

class QRVN_EXCHANGE_EXPORT CThreadImportCSV : public CThreadBase {
public:
    static constexpr BYTE kThreadLetter = 'I';

    CThreadImportCSV();
    ~CThreadImportCSV() override;

    // Copies the choices (the categories deeply) and makes the synchronisation objects; false, logged,
    // when they cannot be made.
    bool SetParams(const CsvImportRunParams& params);

    // What a committed run stored, and the records that lost fields to the readers' bounds.
    const CThreadImportBase::Results& GetResults() const { return m_results; }

protected:
    HRESULT DoWork() override;

private:
    HRESULT Import(CDbTransaction& tr);

    CImportInfoCSV m_description;
    CString m_path;
    CCategoryMan m_categories;
    CThreadImportBase::Results m_results;
};

// Runs one import behind the progress window "Importing items..." over the owner and returns the
// worker's result (logged when not 0). The path and the file's size, attributes and time are logged
// first.
QRVN_EXCHANGE_EXPORT HRESULT DoImportCSV(const CsvImportRunParams& params, HWND owner);
