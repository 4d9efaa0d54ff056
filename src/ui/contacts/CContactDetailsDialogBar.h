// CContactDetailsDialogBar: the "Details" page of the contact editor (template 30867): department,
// office, job title, profession, manager and assistant with their phones, nickname, spouse, children,
// hobbies, gender, birthday and anniversary. It has no store of its own: a text box writes its field
// into the edited contact when it is left after a change (trimmed, CR LF kept as CR), the gender box
// and the two dates at once (a date without its time; "none" clears the field). Tab from the
// anniversary goes on into the notes below, not round to the department.
#pragma once

#include "ui/contacts/LibraryExport.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/controls/CTextLine.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

class CContactObj;

class QRVN_UICONTACTS_EXPORT CContactDetailsDialogBar : public CBaseEditDialogBar {
    DECLARE_DYNAMIC(CContactDetailsDialogBar)
public:
    static constexpr UINT kTemplateId = 30867;
    static constexpr int kDepartmentId = 1500, kOfficeId = 1501, kJobTitleId = 1480, kProfessionId = 1502,
                         kManagerId = 1503, kManagerPhoneId = 1504, kAssistantId = 1505, kAssistantPhoneId = 1506,
                         kNicknameId = 1507, kSpouseId = 1508, kChildrenId = 1509, kHobbiesId = 1513,
                         kHeadingId = 1512, kGenderId = 1517, kBirthdayId = 1510, kAnniversaryId = 1046;
    static constexpr int kTextBoxCount = 12;
    // The text boxes in tab order, with the contact field each one edits and its limit.
    struct TextBox {
        int controlId;
        int field;
        int limit;
    };
    static const TextBox kTextBoxes[kTextBoxCount];

    CContactDetailsDialogBar() = default;
    ~CContactDetailsDialogBar() override = default;

    BOOL CreatePage() override;
    BOOL LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                      const COleDateTime& occurrenceDate) override;
    int GetFirstControlId() override { return kDepartmentId; }
    int GetDefaultControlId() override { return kDepartmentId; }
    BOOL IsKeyForControl(HWND control) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void SetEditWnd(HBRUSH brush) override;

    CRichEdit20Ctrl* GetTextBox(int controlId);
    CCustomComboBox& GetGenderBox() { return m_gender; }
    CCustomDateTimeCtrl& GetBirthdayBox() { return m_birthday; }
    CCustomDateTimeCtrl& GetAnniversaryBox() { return m_anniversary; }
    // The gender box's index for a stored value: 0..2, a negative value and no field 0.
    static int GenderIndex(const CContactObj& contact);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int FieldOf(int controlId) const;
    void CommitTextBox(int controlId);
    // Writes the date box's value into its field (cleared for "none").
    void StoreDate(CCustomDateTimeCtrl& box, int field);
    void StoreGender();
    void ApplyReadOnlyState();

    CRichEdit20Ctrl m_texts[kTextBoxCount];
    CTextLine m_heading;
    CCustomComboBox m_gender;
    CCustomDateTimeCtrl m_birthday;
    CCustomDateTimeCtrl m_anniversary;
    CContactObj* m_contact = nullptr;
    int m_pendingControl = 0;
    int m_minWidth = 0, m_minHeight = 0;
};
