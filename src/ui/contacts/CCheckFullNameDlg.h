// CCheckFullNameDlg: "Check Full Name" (template 337), opened by the "..." button beside the contact
// page's name box: title, first, middle and last name and suffix of the contact in five boxes. OK
// writes them back, trimmed, into the contact's fields; Cancel changes nothing.
#pragma once

#include "framework/CDialog.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/controls/CTextLine.h"

class CContactObj;

class QRVN_UICONTACTS_EXPORT CCheckFullNameDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 337;
    static constexpr int kHeadingId = 1497, kTitleId = 1225, kFirstId = 1226, kMiddleId = 1227, kLastId = 1228,
                         kSuffixId = 1229;
    // The boxes in tab order and the contact field each shows.
    static constexpr struct {
        int controlId;
        int field;
    } kParts[] = {{kTitleId, 3}, {kFirstId, 1}, {kMiddleId, 2}, {kLastId, 0}, {kSuffixId, 4}};

    CCheckFullNameDlg(CContactObj& contact, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CContactObj& m_contact;
    CTextLine m_heading;
};
