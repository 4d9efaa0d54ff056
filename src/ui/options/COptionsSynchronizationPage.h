// COptionsSynchronizationPage: the Synchronization page of the options dialog (30916). Until the
// Google account browser and the folder mapping stand on it, it holds the one switch the dialog needs,
// "Synchronize selected folders automatically" (13029, "Sync"/"GFA"), and the request trace the
// diagnostic mode turns on. Its flags are those the dialog reads: the folder selection changed, folders
// changed, synchronize after OK.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/options/COptionsPage.h"

class QRVN_UIOPTIONS_EXPORT COptionsSynchronizationPage : public COptionsPage {
public:
    static constexpr UINT kTemplateId = 30916;
    static constexpr int kAutomatic = 13029;
    // The request-trace word the diagnostic mode sets.
    static constexpr DWORD kDiagnosticTrace = 0x2830000;

    explicit COptionsSynchronizationPage(IOptionsHost& host);

    BOOL OnInitDialog() override;
    BOOL SaveOptions() override;
    // Reads the folder list's marks (none yet: nothing changes).
    void CollectFolderChecks() {}
    void SetAutomatic(BOOL on);
    void StartRequestTrace();
    void StopRequestTrace();

    DWORD m_requestTrace = 0;
    CString m_traceLogName; // the HTTP trace log while the trace runs
    BOOL m_bFolderSelectionChanged = FALSE;
    BOOL m_bFoldersChanged = FALSE;
    BOOL m_bSyncNow = FALSE;

private:
    BOOL m_startAutomatic = TRUE;
};
