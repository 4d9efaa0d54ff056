// CCustomizeToDoPanePage: the support pane's page (84, "DN"): the date navigator's font, week numbers
// ("SWN"), how days with items are marked ("BD": 1 bold, 2 category colours, 3 both), the colour of days
// with items of several categories ("CA"), the calendars it marks ("Calendars...", stored at once) and
// the agenda pad's and task pad's font ("Support"/"Font", written only when chosen).
#pragma once

#include "ui/controls/CColorPickerButton.h"
#include "ui/options/CCustomizeViewBasePage.h"

#include <functional>

class CItemObjMan;

class QRVN_UIOPTIONS_EXPORT CCustomizeToDoPanePage : public CCustomizeViewBasePage {
public:
    static constexpr UINT kTemplateId = 30861;
    static constexpr int kPadCaption = 1024, kWeekNumbers = 1123, kBold = 1214, kCategoryColors = 1356,
                         kColor = 1138, kCalendars = 1032, kPadFontButton = 1154, kPadSample = 1155;

    // items: for "Calendars..." (null: the button is disabled).
    explicit CCustomizeToDoPanePage(CItemObjMan* items);

    BOOL OnInitDialog() override;
    BOOL LoadSettings() override;
    BOOL SaveSettings() override;

    // Takes the pads' font as the font dialog hands it back.
    void ChoosePadFont(const LOGFONTW& font);
    int GetPadFontPoints() const;
    BOOL IsDateNavigatorChanged() const { return m_bDateNavigatorChanged; }
    BOOL IsPadFontChanged() const { return m_bPadFontChanged; }
    CColorPickerButton& GetColorButton() { return m_color; }
    // Runs after the calendars dialog ended with OK (the date navigator lays itself out again).
    std::function<void()> m_onCalendarsChanged;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ApplyCategoryColorsRule();

    CItemObjMan* m_items;
    BOOL m_bDateNavigatorChanged = FALSE;
    BOOL m_bPadFontChanged = FALSE;
    BOOL m_bPadFontChosen = FALSE;
    int m_nPadSampleHeight = 0;
    int m_nPadFontHeight = 0;
    LOGFONTW m_padFont{};
    CFont m_padSampleFont;
    CTextLine m_padCaption;
    CColorPickerButton m_color;
};
