// CFolderPropertiesSheet: the modal "Folder Properties" dialog (template 30944) around the one page
// the folder's type calls for. The sheet frames the page, gives its caption lines the bold font,
// disables OK for a user who may only read, and on OK lets the page check and store its values; after
// IDOK the caller reads the page's changed flag and element. A folder whose type has no page gets no
// sheet: DoModal logs it and answers IDCANCEL without showing anything.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CPropertySheetBase.h"
#include "ui/controls/CSheetBaseDlg.h"
#include "ui/navigation/LibraryExport.h"

#include <memory>

class CDbTreeFolderElem;
class CFolderPropertiesBasePage;
class CInternetCalendarFolderInfo;
class CItemObjMan;
struct icalcomponent_impl;

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesSheet : public CSheetBaseDlg {
    DECLARE_DYNAMIC(CFolderPropertiesSheet)
public:
    static constexpr UINT kTemplate = 30944;
    // The caller keeps the element, the subscription (internet calendars only) and the calendar (a new
    // subscription's download; null for an existing one).
    CFolderPropertiesSheet(const CDbTreeFolderElem& folder, CInternetCalendarFolderInfo* subscription,
                           icalcomponent_impl* calendar, CItemObjMan& items, CWnd* parent = nullptr);
    ~CFolderPropertiesSheet() override;

    // The page the folder's type and root type call for; null (logged) for one without.
    static std::unique_ptr<CFolderPropertiesBasePage> CreatePage(const CDbTreeFolderElem& folder,
                                                                 CInternetCalendarFolderInfo* subscription,
                                                                 icalcomponent_impl* calendar, CItemObjMan& items);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The page's save: TRUE when it is saved or had nothing to save.
    BOOL ApplyPage();
    CFolderPropertiesBasePage* GetPage() const { return m_page.get(); }
    // Whether OK stored something (after IDOK).
    BOOL IsChanged() const;

private:
    CItemObjMan& m_items;
    CPropertySheetBase m_sheet;
    std::unique_ptr<CFolderPropertiesBasePage> m_page;
    CFont m_headerFont;
};
