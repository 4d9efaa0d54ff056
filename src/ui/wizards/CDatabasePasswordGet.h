// CDatabasePasswordGet: the prompt for an existing password (5102): of an encrypted database when the
// session opens it, or (with the backup flag) of a protected backup file being restored. OK is enabled
// only while something is typed. Without an owner, or over the main window, it stands in front
// (topmost), since the main window may be hidden. The password is not checked here; the callers do.
// CDatabasePasswordPrompt installs it as the session's password prompt.
#pragma once

#include "framework/CDialog.h"
#include "itemman/DatabasePasswordPrompt.h"
#include "platform/base/CStringT.h"
#include "ui/wizards/LibraryExport.h"

class QRVN_UIWIZARDS_EXPORT CDatabasePasswordGet : public CDialog {
public:
    static constexpr UINT kTemplateId = 5102;
    static constexpr int kPrompt = 1036;
    static constexpr int kPassword = 1123;

    CDatabasePasswordGet(bool backup, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_password;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool m_backup;
};

class QRVN_UIWIZARDS_EXPORT CDatabasePasswordPrompt : public IDatabasePasswordPrompt {
public:
    bool Ask(HWND parent, CString& password) override;
};
