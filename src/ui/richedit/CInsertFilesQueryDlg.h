// CInsertFilesQueryDlg: "Insert Files As" (817): whether files dropped on an item's attachments go in
// as links (0, chosen at first) or as copies (1).
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CDialog.h"
#include "ui/controls/CTextLine.h"
#include "ui/richedit/LibraryExport.h"

class QRVN_UIRICHEDIT_EXPORT CInsertFilesQueryDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 817;
    enum : UINT { kHeading = 1022, kAsLinks = 1084, kAsAttachments = 1085 };

    explicit CInsertFilesQueryDlg(CWnd* parent);
    ~CInsertFilesQueryDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_choice = 0; // 0 links, 1 attachments

private:
    CFont m_boldFont;
    CTextLine m_heading;
};
