// CDatabasePasswordSet: "Database Password" (177): a new password typed twice. An empty or mismatching
// entry empties both edits; a password equal to the database's current one ends the dialog as
// cancelled (nothing to change).
#pragma once

#include "framework/CDialog.h"
#include "platform/base/CStringT.h"
#include "ui/wizards/LibraryExport.h"

class CDbManager;

class QRVN_UIWIZARDS_EXPORT CDatabasePasswordSet : public CDialog {
public:
    static constexpr UINT kTemplateId = 177;
    static constexpr int kNewPassword = 1125;
    static constexpr int kVerifyPassword = 1124;

    // db: the session's manager, whose key tells the current password (null: none).
    CDatabasePasswordSet(const CDbManager* db, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_password;

private:
    void ClearBoth();

    const CDbManager* m_db;
};
