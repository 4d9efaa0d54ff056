// CPrintOptionsBasePage: what every style page of the print options sheet shares: the heading and text
// fonts with their samples, the colour mode, "Print calendars", "Wrap text", "Print overflow items" and
// the check list of what an item prints (start and end time, location, categories, notes), each kept
// in the style's section of the settings. A style page adds its own controls after this common part
// and says whether a change alters the page count of a print (the layout-changed flag).
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CCheckListBoxEx.h"
#include "ui/controls/CPropertyPageBase.h"
#include "ui/controls/CTextLine.h"
#include "ui/printing/LibraryExport.h"

#include <array>
#include <vector>

class QRVN_UIPRINTING_EXPORT CPrintOptionsBasePage : public CPropertyPageBase {
public:
    static constexpr int kHeadingCaption = 1022, kTextCaption = 1024, kOptionsCaption = 1023;
    static constexpr int kHeadingFontButton = 1133, kHeadingSample = 1136;
    static constexpr int kTextFontButton = 1125, kTextSample = 1126;
    static constexpr int kColorMode = 1547, kOptionList = 1127;
    static constexpr int kPrintCalendars = 1170, kWrapText = 1473, kOverflowItems = 1472;
    // The check list's entries by identifier.
    static constexpr int kStartTimeEntry = 256, kEndTimeEntry = 257, kLocationEntry = 16, kCategoriesEntry = 18,
                         kNotesEntry = 19;

    CPrintOptionsBasePage(int style, int sourceKind, UINT templateId);

    BOOL OnInitDialog() override;
    BOOL LoadPage() override;
    BOOL SavePage() override;

    // The settings section of the page's keys (the style's section; the table page adds its kind).
    virtual CString GetSettingsSection(int style);
    BOOL IsLayoutChanged() const { return m_bLayoutChanged; }
    void SetStyle(int style) { m_nStyle = style; }
    int GetStyle() const { return m_nStyle; }
    void SetCaptionFont(HFONT font) { m_captionFont = font; }

    // The check list entry's state (0 when the entry is missing), and setting it.
    BOOL IsOptionChecked(int identifier) const;
    void SetOptionChecked(int identifier, BOOL checked);
    CCheckListBoxEx& GetOptionList() { return m_options; }
    // The chosen fonts' point sizes and faces (after a font dialog or the load).
    int GetHeadingPoints() const;
    int GetTextPoints() const;
    // Takes a font as the font dialog would hand it back (height in screen units).
    void ChooseHeadingFont(const LOGFONTW& font);
    void ChooseTextFont(const LOGFONTW& font);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL IsChecked(int id) const;
    void SetChecked(int id, BOOL checked);
    // Styles 1-4: the calendar styles with times, lanes and overflow.
    bool IsCalendarStyle() const { return m_nStyle >= 1 && m_nStyle <= 4; }
    bool HasColorMode() const { return m_nStyle != 6 && m_nStyle != 8 && m_nStyle != 9; }
    // The section of the fonts (style 7 keeps them in its style section).
    CString FontSection();
    // Stores an int; TRUE when the stored value changed.
    static BOOL StoreChanged(const CString& section, LPCWSTR key, int value, int defaultValue);

    int m_nStyle;
    int m_nSourceKind;
    BOOL m_bLayoutChanged = FALSE;

private:
    void AddOption(const char16_t* text, int identifier, BOOL checked);
    void ApplyWrapRule();
    void ShowSample(int sampleId, CFont& font, const LOGFONTW& chosen);
    void OnFontButton(bool heading);

    HFONT m_captionFont = nullptr;
    int m_nDisplayHeight = 0;
    LOGFONTW m_headingFont{};
    LOGFONTW m_textFont{};
    CFont m_headingSampleFont, m_textSampleFont;
    std::array<CTextLine, 3> m_captions;
    CCheckListBoxEx m_options;
    std::vector<int> m_optionIds;
};
