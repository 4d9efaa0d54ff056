#include "ui/options/COptionsSynchronizationPage.h"

#include "core/paths/SyncSupport.h"
#include "ui/options/OptionsSettings.h"

COptionsSynchronizationPage::COptionsSynchronizationPage(IOptionsHost& host) : COptionsPage(kTemplateId, host) {}

BOOL COptionsSynchronizationPage::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    ApplyHeadingFont({1022});
    m_startAutomatic = optionsettings::SyncAutomatically();
    SetChecked(kAutomatic, m_startAutomatic);
    m_bInitialized = TRUE;
    return TRUE;
}

void COptionsSynchronizationPage::SetAutomatic(BOOL on)
{
    if (GetSafeHwnd())
        SetChecked(kAutomatic, on);
}

void COptionsSynchronizationPage::StartRequestTrace()
{
    m_requestTrace = kDiagnosticTrace;
    m_traceLogName = GetSyncLogName(synclog::kHttp);
}

void COptionsSynchronizationPage::StopRequestTrace()
{
    m_requestTrace = 0;
    m_traceLogName.Empty();
}

BOOL COptionsSynchronizationPage::SaveOptions()
{
    if (!m_bInitialized)
        return TRUE;
    const BOOL automatic = IsChecked(kAutomatic);
    if (automatic != m_startAutomatic)
        optionsettings::SetSyncAutomatically(automatic != FALSE);
    return TRUE;
}
