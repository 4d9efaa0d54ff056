// CMessageExitDlg: the exit notice, shown after the user closed the program's window while the program
// keeps running in the notification area: it tells how to end the program and offers not to show the
// notice again ("Common"/"X" set to 0).
#pragma once

#include "app/LibraryExport.h"
#include "framework/CDialog.h"

#include <functional>

class QRVN_APP_EXPORT CMessageExitDlg : public CDialog {
public:
    explicit CMessageExitDlg(CWnd* parent = nullptr);

    int m_doNotShow = 0;
    // Called whenever the dialog's queue runs empty while it is up (tests answer there).
    std::function<void(HWND dialog)> onIdle;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnDestroy();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    LRESULT OnKickIdle(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void ShowTrayPicture();
};

// Shows the exit notice, owned by the hidden application frame, unless the user turned it off.
QRVN_APP_EXPORT void ShowExitNoticeIfWanted(CWnd* appFrame, const std::function<void(HWND dialog)>& onIdle = {});
