// CContactEditWnd: the editor window of one contact: the contact page (name, company, file-as,
// categories, folder, picture, phones, addresses and the other contact texts) with the notes below it,
// the details page (work and personal details, gender, birthday, anniversary), the attachments and
// linked-items pages, and a ribbon with the "Contact" category. Ctrl+Tab cycles
// the pages. It saves its own copy of the contact (a contact changed or deleted elsewhere may be saved
// as a new one) and exports it as a vCard file.
#pragma once

#include "ui/contacts/CContactDetailsDialogBar.h"
#include "ui/contacts/CContactGeneralDialogBar.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/editors/CBaseEditWnd.h"

class CContactObj;
class CDbCustomFieldStore;
class CMFCRibbonButton;

class QRVN_UICONTACTS_EXPORT CContactEditWnd : public CBaseEditWnd {
public:
    CContactEditWnd();
    ~CContactEditWnd() override;

    UINT GetFrameResourceId() override { return 810; }
    BOOL IsModified() override;
    void ResetModified() override;
    EditorSaveOutcome SaveItem() override;
    void SaveItemAs() override;
    void PrintItem() override;
    BOOL CreateRibbon() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void ApplyColors() override;
    void RecalcLayout() override;

    CContactGeneralDialogBar& GetContactPage() { return m_general; }
    CContactDetailsDialogBar& GetDetailsPage() { return m_details; }
    CContactObj* GetContact();
    // The labels of the Picture button's menu: "&Add Picture..." alone without a picture, else
    // "&Change Picture..." and "&Remove Picture...".
    std::vector<CString> GetPictureMenuLabels() const;
    // The file name Save As proposes: the full name, else the company, else "Untitled".
    static CString ProposedFileName(const CContactObj& contact);
    // The page after (or before) the current one, wrapping round.
    void CyclePages(bool backwards);
    // Writes the page's values and the typed notes into a copy; FALSE when the page refused.
    BOOL FillCopy(CContactObj& copy, CContactGeneralDialogBar::StoreMode mode);

protected:
    int OnCreate(CREATESTRUCTW* create);
    void OnSetFocus(CWnd* old);
    void OnContactPage();
    void OnUpdateContactPage(CCmdUI* cmdUI);
    void OnDetailsPage();
    void OnUpdateDetailsPage(CCmdUI* cmdUI);
    void OnAddPicture();
    void OnRemovePicture();
    void OnCheckFullName();
    void OnUpdatePicture(CCmdUI* cmdUI);
    void OnPrivate();
    void OnUpdatePrivate(CCmdUI* cmdUI);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void RefreshPictureMenu();

    CContactGeneralDialogBar m_general;
    CContactDetailsDialogBar m_details;
    CMFCRibbonButton* m_pictureButton = nullptr;
    std::unique_ptr<CDbCustomFieldStore> m_fieldStore; // "Custom..." in the field groups writes through it
};
