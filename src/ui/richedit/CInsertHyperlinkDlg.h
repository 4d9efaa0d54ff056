// CInsertHyperlinkDlg: "Insert Link" (30968): a link's display text and address. OK fills an empty
// text with the address, puts "mailto:" before an e-mail address, and makes a typed path a file link
// only when the text is the path itself. "Test..." opens the address as the link would.
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CDialog.h"
#include "framework/MessageMap.h"
#include "ui/controls/CTextLine.h"
#include "ui/richedit/LibraryExport.h"

class QRVN_UIRICHEDIT_EXPORT CInsertHyperlinkDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30968;
    enum : UINT { kHeading = 1022, kTextEdit = 1029, kAddressEdit = 1377, kBrowse = 1051, kTest = 1182 };

    explicit CInsertHyperlinkDlg(CWnd* parent);
    ~CInsertHyperlinkDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // What OK makes of the two texts.
    static void CompleteLink(CString& displayText, CString& address);

    CString m_displayText;
    CString m_address;

protected:
    void OnAddressChange();
    void OnTest();
    // B&rowse...: an existing file's path replaces the address.
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    CFont m_boldFont;
    CTextLine m_heading;
};
