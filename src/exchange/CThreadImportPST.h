// CThreadImportPST: the worker of an import from Outlook data files and profiles. The reading of the
// sources and the making of items is an importer's (IOutlookImporter); this worker gives it one write
// transaction and its own copy of the user's categories, feeds it the chosen sources in order and
// commits the whole import at once. Failures of single sources are the importer's to log; a database
// failure anywhere rolls everything back, so nothing of an earlier source remains.
#pragma once

#include "core/windowing/CThreadBase.h"
#include "exchange/CImportInfoPST.h"
#include "exchange/LibraryExport.h"
#include "items/CCategoryMan.h"
#include "platform/base/Containers.h"
#include "platform/window/MessageCore.h"

#include <functional>
#include <memory>

class CDbManager;
class CDbTransaction;

// What the worker asks of the importer of Outlook data.
class QRVN_EXCHANGE_EXPORT IOutlookImporter {
public:
    virtual ~IOutlookImporter() = default;
    // Prepares the mail-system services; the worker goes on whatever it answers.
    virtual HRESULT InitializeMapi() = 0;
    // Imports one source in the worker's transaction; failures it handles itself are its own (the
    // worker goes on with the next source). A database failure it cannot handle throws CDbStatus*.
    virtual HRESULT ImportSource(const CImportInfoPST& source) = 0;
};

// Makes the importer of one run: over the manager, the run's categories and its open transaction.
using OutlookImporterFactory =
    std::function<std::unique_ptr<IOutlookImporter>(CDbManager&, CCategoryMan&, CDbTransaction&)>;

class QRVN_EXCHANGE_EXPORT CThreadImportPST : public CThreadBase {
public:
    static constexpr BYTE kThreadLetter = 'I';

    CThreadImportPST();
    ~CThreadImportPST() override;

    CDbManager* m_dbManager = nullptr;
    CCategoryMan m_categories;                           // the run's own copy
    const CArray<CImportInfoPST>* m_sources = nullptr;   // the wizard's; it outlives the run
    OutlookImporterFactory m_makeImporter;

protected:
    HRESULT DoWork() override;
};

// What the wizard hands to the run: the manager, the categories (copied), the chosen sources (they must
// stay alive until the run has ended) and the importer's maker.
struct QRVN_EXCHANGE_EXPORT OutlookImportRunParams {
    CDbManager* dbManager = nullptr;
    const CCategoryMan* categories = nullptr;
    const CArray<CImportInfoPST>* sources = nullptr;
    OutlookImporterFactory makeImporter;
};

// Runs the import behind the progress window "Importing items..." and returns the worker's result.
QRVN_EXCHANGE_EXPORT HRESULT DoImportPST(const OutlookImportRunParams& params, HWND owner);
