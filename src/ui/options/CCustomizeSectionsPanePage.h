// CCustomizeSectionsPanePage: the order of the five sections ("Sections"/"Order": the first four kinds as
// bytes, lowest first; the fifth is what is left) and whether the sections pane is shown ("S", taken up
// at the next start). Nothing is written when nothing changed.
#pragma once

#include "controls/CListCtrl.h"
#include "ui/options/CCustomizeViewBasePage.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeSectionsPanePage : public CCustomizeViewBasePage {
public:
    static constexpr UINT kTemplateId = 30961;
    static constexpr int kList = 1162, kMoveUp = 1256, kMoveDown = 1257, kReset = 1531, kShowPane = 1853;

    // Whether the main window shows its sections pane now.
    explicit CCustomizeSectionsPanePage(BOOL paneShown);

    BOOL LoadSettings() override;
    BOOL SaveSettings() override;

    // The names in the list, top to bottom.
    std::vector<CString> GetOrder() const;
    void MoveSelected(int step);
    void ResetOrder();
    // The stored value's five kinds as shown (the standard order for a corrupt value).
    static std::array<int, 5> OrderOf(UINT stored);
    static const char16_t* NameOf(int kind);
    BOOL IsVisibilityChanged() const { return m_bVisibilityChanged; }
    CListCtrl& GetList() { return m_list; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Fill(const std::array<int, 5>& kinds);
    int Selected() const;
    void SelectRow(int row);

    BOOL m_bPaneShown;
    BOOL m_bVisibilityChanged = FALSE;
    CListCtrl m_list;
};
