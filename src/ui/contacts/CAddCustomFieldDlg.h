// CAddCustomFieldDlg: "Add Custom Field" (template 30954): the name of a new kind of contact entry of
// one group (phone, e-mail, web, messenger, address). OK registers the name with the custom-field
// registry (an existing name of the group gives its field back) and writes the definitions; the
// dialog stays open with a beep for an empty name, with the error's message when the write fails, and
// with the check on, with "A predefined field called '%s' already exists." for a program's own name.
#pragma once

#include "framework/CDialog.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/controls/CTextLine.h"

class CCustomColumnMan;
class ICustomFieldStore;

class QRVN_UICONTACTS_EXPORT CAddCustomFieldDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30954;
    static constexpr int kHeadingId = 1497, kNameId = 1225, kNameLimit = 32;

    // The store may be null: the definition then stays unwritten until the registry is saved.
    CAddCustomFieldDlg(CCustomColumnMan& columns, ICustomFieldStore* store, BOOL checkPredefined, int group,
                       CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The field's id after OK; 0 before.
    UINT GetFieldId() const { return m_fieldId; }
    // The heading of a group ("Phone number" ...); empty for another number.
    static CString GroupHeading(int group);

private:
    CCustomColumnMan& m_columns;
    ICustomFieldStore* m_store;
    BOOL m_checkPredefined;
    int m_group;
    UINT m_fieldId = 0;
    CTextLine m_heading;
};
