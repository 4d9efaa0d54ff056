// COptionsContactsPage: the "file as" order of new contacts ("Common"/"FFA", 30959) and the way to the
// custom fields dialog, which needs a writable database.
#pragma once

#include "ui/options/COptionsPage.h"

class QRVN_UIOPTIONS_EXPORT COptionsContactsPage : public COptionsPage {
public:
    static constexpr UINT kTemplateId = 30959;
    static constexpr int kFileAs = 1843, kCustomFields = 1032;

    explicit COptionsContactsPage(IOptionsHost& host);

    BOOL OnInitDialog() override;
    BOOL SaveOptions() override;

    int m_fileAs = 0; // 0 "Last, First", 1 "First Last"

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnCustomFields();
};
