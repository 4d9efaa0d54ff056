// COAuth20Dlg: "Authorization Required" (template 30913), the window of a Google authorization: it
// starts the listener when it opens, runs the browser flow once it is first shown, and mirrors what
// the flow knows (the code, whether OK may be pressed, whether the link button shows) in its controls.
// OK trades the typed or received code; IDOK only after Google gave the tokens, which the service
// then holds. Everything it does besides the controls is COAuth20Authorization's.
#pragma once

#include "framework/CDialog.h"
#include "online/COAuth20Authorization.h"
#include "ui/online/LibraryExport.h"

class CServiceGCal;

class QRVN_UIONLINE_EXPORT COAuth20Dlg : public CDialog {
public:
    static constexpr UINT kTemplate = 30913;
    static constexpr int kCodeLabel = 13029, kCode = 13020, kGetLink = 13030;
    // The message the first showing posts to start the browser flow.
    static constexpr UINT kStartFlow = 0x8000; // WM_APP

    COAuth20Dlg(CServiceGCal& service, CWnd* parent = nullptr);
    ~COAuth20Dlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The link button: the authorization link on the clipboard as text, and the information box.
    void OnGetLink();
    COAuth20Authorization& Authorization() { return m_authorization; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void RunFlow();
    // The controls follow the authorization's state.
    void ShowState();
    // Ends the dialog with the flow's answer (0: stays open).
    void EndWith(int result);

    COAuth20Authorization m_authorization;
    bool m_firstShowing = true;
    bool m_ended = false;
};
