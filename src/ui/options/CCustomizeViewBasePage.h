// CCustomizeViewBasePage: the one page of a view customization sheet. It keeps the settings of one view
// kind in the profile section named after the kind: the view's font ("Font", written on every OK) and,
// for the day, week and month views, which item details are shown ("ST", "ET", "SL", "SA", "SN"). The
// page reads the profile when its window is made and writes only in SaveSettings; the changed flag says
// whether the view must read its items again.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CPropertyPageBase.h"
#include "ui/controls/CTextLine.h"
#include "ui/options/LibraryExport.h"

class CBaseViewWnd;

class QRVN_UIOPTIONS_EXPORT CCustomizeViewBasePage : public CPropertyPageBase {
    DECLARE_DYNAMIC(CCustomizeViewBasePage)
public:
    static constexpr int kCaption = 1022, kFontButton = 1152, kFontSample = 1153, kSortOrder = 1261;
    static constexpr int kShowStart = 1157, kShowEnd = 1160, kShowLocation = 1406, kShowAvailability = 1405,
                         kShowNotes = 1404;

    CCustomizeViewBasePage(UINT templateId, int viewKind);
    ~CCustomizeViewBasePage() override;

    BOOL OnInitDialog() override;
    // Fills the controls from the profile (once, from OnInitDialog).
    virtual BOOL LoadSettings();
    // Writes the controls to the profile and sets the changed flag; FALSE keeps the dialog open.
    virtual BOOL SaveSettings();
    // The sort order of the view's active table ("&Sort Order...").
    virtual void EditSortOrder();
    // FALSE keeps the page active and the dialog open (the focus on the offending control).
    virtual BOOL Validate() { return TRUE; }
    BOOL ValidatePage() override { return Validate(); }

    // The profile section of the page's view kind.
    CString GetSection() const;
    int GetViewKind() const { return m_nViewKind; }
    BOOL IsChanged() const { return m_bChanged; }
    BOOL IsFontChosen() const { return m_bFontChosen; }
    // The chosen size in points and face (as loaded or as the font dialog gave them).
    int GetFontPoints() const;
    CString GetFontFace() const { return CString(m_font.lfFaceName); }
    // Takes a font as the font dialog hands it back (height in screen units), as OK on it would.
    void ChooseFont(const LOGFONTW& font);
    // The default size of the kind's font: 10 points for the day view, 9 for the navigation pane, else 8.
    static int DefaultFontPoints(int viewKind);
    // Whether the kind's page carries the item-detail boxes (day, week and month views).
    static bool HasDetailBoxes(int viewKind);

    BOOL IsChecked(int id) const;
    void SetChecked(int id, BOOL checked);
    void EnableControl(int id, BOOL enable);
    void ShowControl(int id, BOOL show);

    HFONT m_pCaptionFont = nullptr; // the sheet's bold font, not owned
    CBaseViewWnd* m_pView = nullptr; // the customized view, not owned; null for a pane or a table alone

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Gives the bold caption font to a further caption line of the page (kept for the window's life).
    void AttachCaptionLine(CTextLine& line, int id);
    // Writes the box's state and answers whether it differs from the stored value (as a boolean).
    BOOL StoreBox(LPCWSTR key, int id, int defaultValue);
    // Fills a combo box with the texts and gives it the item height of 11 dialog units off 96 DPI.
    void FillCombo(int id, std::initializer_list<const char16_t*> texts);
    int ComboSelection(int id) const;
    void SelectCombo(int id, int index);
    // Couples "Show &end time" to "Show start &time".
    void ApplyStartTimeRule();
    // The font dialog over the page, from smallest to 72 points.
    bool RunFontDialog(LOGFONTW& font, int smallest);
    // The sample control shows the font at the sample height with "  N pt. Face".
    void ShowFontSample(int sampleId, CFont& sampleFont, const LOGFONTW& font, int sampleHeight);
    int SampleHeightOf(int sampleId);

    BOOL m_bChanged = FALSE;
    int m_nViewKind;
    BOOL m_bFontChosen = FALSE;
    int m_nSampleHeight = 0;
    int m_nFontHeight = 0;
    LOGFONTW m_font{};
    CFont m_sampleFont;
    CTextLine m_captionLine;
    BOOL m_bInitialized = FALSE;
};
