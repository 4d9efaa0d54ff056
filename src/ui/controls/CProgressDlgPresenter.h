// CProgressDlgPresenter: shows the progress of a long run of the user-interface thread
// (RunWorkerWithProgress) in the progress dialog. The program installs it at start-up.
#pragma once

#include "core/windowing/ProgressPresenter.h"
#include "ui/controls/LibraryExport.h"

#include <memory>

class CProgressDlg;

class QRVN_UICONTROLS_EXPORT CProgressDlgPresenter : public IProgressPresenter {
public:
    CProgressDlgPresenter();
    ~CProgressDlgPresenter() override;

    bool Begin(HWND owner, const CString& text) override;
    void Step() override;
    void SetMarquee(bool marquee) override;
    void Complete() override;
    void End() override;

    // The dialog while a run shows it, else null.
    CProgressDlg* GetDialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CProgressDlg> m_dialog;
    bool m_marquee = true;
};

// The process's presenter the program installs (SetProgressPresenter).
QRVN_UICONTROLS_EXPORT CProgressDlgPresenter& GetProgressDlgPresenter();
