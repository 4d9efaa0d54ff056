// CMFCRibbonMainPanel: the panel of the application menu, which drops from the application button:
// its items one under the other in the left column and, when the owner asks for one, a right column
// headed by a label that lists recently used files (each runs its own command, 0xE110 upwards).
// The visual manager fills the menu and the right column's frame.
#pragma once

#include "featurepack/CMFCRibbonPanel.h"

#include <memory>
#include <vector>

// The command of the first recent file; the next files count on from it.
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonMainPanel : public CMFCRibbonPanel {
    DECLARE_DYNCREATE(CMFCRibbonMainPanel)
public:
    CMFCRibbonMainPanel();
    explicit CMFCRibbonMainPanel(LPCWSTR name);
    ~CMFCRibbonMainPanel() override;

    // The right column: its label and its width in pixels at 96 DPI.
    void AddRecentFilesList(LPCWSTR label, int width = 300);
    BOOL HasRecentFilesList() const { return m_nRecentWidth > 0; }
    // The files listed, newest first: each shows its number and its file name.
    void SetRecentFiles(const std::vector<CString>& paths);
    int GetRecentFileCount() const { return int(m_arRecent.size()); }
    CMFCRibbonBaseElement* GetRecentFile(int i) const { return m_arRecent[size_t(i)].get(); }

    using CMFCRibbonPanel::Reposition;
    // Lays the menu out from the point: the items' column, then the right column; the whole size.
    virtual CSize Reposition(HDC dc, CPoint topLeft);
    CSize RepositionMenu(HDC dc, CPoint topLeft) override { return Reposition(dc, topLeft); }
    // The items and the right column.
    void DrawMenu(HDC dc) override;
    std::vector<CMFCRibbonBaseElement*> GetMenuElements() const override;
    CRect GetMenuRect() const { return m_rectMenu; }
    CRect GetRecentFilesRect() const { return m_rectRecent; }

    // The framework's margins around the items and above them.
    CSize m_szMargin{2, 2};
    int m_nTopMargin = 0;

private:
    CString m_strRecentLabel;
    int m_nRecentWidth = 0;
    std::vector<std::unique_ptr<CMFCRibbonButton>> m_arRecent;
    CRect m_rectMenu, m_rectRecent, m_rectRecentLabel;
};
