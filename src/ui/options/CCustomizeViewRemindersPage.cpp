/*
 * Adds four check boxes for the look of the rows to the table page. One table ties each box to its
 * profile key and default, and both loading and saving walk it, so a further box needs only a
 * control and a row there. The table page's own step runs first each time, and its failed save
 * stops this one.
 */
#include "ui/options/CCustomizeViewRemindersPage.h"

#include "core/paths/Profile.h"

namespace {
struct LookBox {
    int id;
    const char16_t* key;
    // Used for loading and storing alike, so a key absent from the profile means the same in both.
    int defaultValue;
};
constexpr LookBox kLookBoxes[] = {
    {CCustomizeViewRemindersPage::kStandardSelection, u"LSM", 0},
    {CCustomizeViewRemindersPage::kFolderColors, u"UFC", 1},
    {CCustomizeViewRemindersPage::kCategoryColors, u"UMC", 1},
    {CCustomizeViewRemindersPage::kItemColors, u"DUC", 1},
};
} // namespace

CCustomizeViewRemindersPage::CCustomizeViewRemindersPage(int viewKind, CBaseTable* reminders)
    : CCustomizeViewTablePage(viewKind, reminders, kRemindersTemplateId)
{
}

BOOL CCustomizeViewRemindersPage::OnInitDialog()
{
    CCustomizeViewTablePage::OnInitDialog();
    AttachCaptionLine(m_previewLine, kPreviewCaption);
    return TRUE;
}

BOOL CCustomizeViewRemindersPage::LoadSettings()
{
    CCustomizeViewTablePage::LoadSettings();
    const CString section = GetSection();
    for (const LookBox& box : kLookBoxes)
        SetChecked(box.id, GetProfileInt(section, box.key, box.defaultValue) != 0);
    return TRUE;
}

BOOL CCustomizeViewRemindersPage::SaveSettings()
{
    if (!CCustomizeViewTablePage::SaveSettings())
        return FALSE;
    // The flag is only ever raised here, so a change already noted by the table page is kept.
    for (const LookBox& box : kLookBoxes)
        if (StoreBox(box.key, box.id, box.defaultValue))
            m_bChanged = TRUE;
    return TRUE;
}
