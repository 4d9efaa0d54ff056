/*
 * Lays out and draws the main menu panel: its items at the left and, if a recent files list was
 * added, a column of files at the right. SetRecentFiles makes the file buttons, Reposition gives
 * both parts their rectangles, and DrawMenu paints from those rectangles, so a changed list needs
 * a new layout before it shows. The file buttons are kept in m_arRecent, apart from the panel's
 * own elements, and GetMenuElements joins the two.
 */
#include "featurepack/CMFCRibbonMainPanel.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

// Creation by class name uses the default constructor, which therefore has to mark the panel as a
// main panel as well.
IMPLEMENT_DYNCREATE(CMFCRibbonMainPanel, CMFCRibbonPanel)

namespace {
// A recent file of the right column: a line of text, without an image.
class CRecentFileButton : public CMFCRibbonButton {
public:
    CRecentFileButton(UINT id, LPCWSTR label) : CMFCRibbonButton(id, label) {}
    void OnDraw(HDC dc) override
    {
        if (m_rect.IsRectEmpty())
            return;
        CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
        // The fill comes first, as the text is drawn on it; -1 means the manager chose no text
        // colour.
        COLORREF text = manager ? manager->OnFillRibbonButton(dc, this) : COLORREF(-1);
        if (text == COLORREF(-1))
            text = GetSysColor(COLOR_MENUTEXT);
        const COLORREF old = SetTextColor(dc, text);
        CRect label = m_rect;
        label.DeflateRect(RibbonScale(6), 0);
        const CString shown = RibbonShownText(m_strText);
        DrawTextW(dc, shown.GetString(), shown.GetLength(), &label,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetTextColor(dc, old);
    }
};
} // namespace

CMFCRibbonMainPanel::CMFCRibbonMainPanel()
{
    SetMainPanel(TRUE);
}

CMFCRibbonMainPanel::CMFCRibbonMainPanel(LPCWSTR name) : CMFCRibbonPanel(name)
{
    SetMainPanel(TRUE);
}

CMFCRibbonMainPanel::~CMFCRibbonMainPanel() = default;

void CMFCRibbonMainPanel::AddRecentFilesList(LPCWSTR label, int width)
{
    m_strRecentLabel = label ? label : u"";
    // Kept unscaled and at least 1; Reposition scales it to the DPI.
    m_nRecentWidth = std::max(1, width);
}

void CMFCRibbonMainPanel::SetRecentFiles(const std::vector<CString>& paths)
{
    m_arRecent.clear();
    for (size_t i = 0; i < paths.size(); ++i) {
        // The file's name alone: the folders would crowd the column out.
        CString name = paths[i];
        // ReverseFind gives -1 when nothing is found, so the larger result is the last separator
        // of either kind. In C:\a/b.txt they stand at 2 and 4, and the name starts at 5.
        const int slash = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
        if (slash >= 0)
            name = name.Mid(slash + 1);
        // The file's number is its key tip (1 to 9, then 0).
        CString number, label;
        number.Format(u"%d", int(i + 1) % 10);
        // A doubled ampersand stands for a literal one in a label, where a single one would mark a
        // key: R&D.txt goes in as R&&D.txt.
        name.Replace(u"&", u"&&");
        label.Format(u"%s %s", number.GetString(), name.GetString());
        // The command ids run on from the first in list order, so the id tells which path was
        // chosen.
        auto button = std::make_unique<CRecentFileButton>(ID_FILE_MRU_FILE1 + UINT(i), label.GetString());
        button->SetKeys(number);
        button->SetParents(m_pRibbonBar, GetParentCategory(), this);
        button->SetMenuMode(TRUE);
        // The full path stays available here, since the label has only the name.
        button->SetDescription(paths[i]);
        m_arRecent.push_back(std::move(button));
    }
}

CSize CMFCRibbonMainPanel::Reposition(HDC dc, CPoint topLeft)
{
    const CSize items = RepositionAsMenu(dc, CPoint(topLeft.x + m_szMargin.cx, topLeft.y + m_szMargin.cy + m_nTopMargin));
    m_rectMenu = CRect(topLeft.x, topLeft.y, topLeft.x + items.cx + 2 * m_szMargin.cx,
                       topLeft.y + items.cy + 2 * m_szMargin.cy + m_nTopMargin);
    // Emptied first, so that without a list DrawMenu skips the column.
    m_rectRecent = CRect();
    if (!HasRecentFilesList())
        return m_rectMenu.Size();
    // The right column: the label on a row of its own, the files under it, as tall as the items at least.
    SIZE labelSize{0, 0};
    GetTextExtentPoint32W(dc, m_strRecentLabel.GetString(), m_strRecentLabel.GetLength(), &labelSize);
    const int left = m_rectMenu.right, width = RibbonScale(m_nRecentWidth);
    const int labelHeight = labelSize.cy + RibbonScale(8);
    m_rectRecentLabel = CRect(left, topLeft.y, left + width, topLeft.y + labelHeight);
    int y = m_rectRecentLabel.bottom + RibbonScale(2);
    for (const auto& file : m_arRecent) {
        // Set before GetSize, so that the height measured is that of the form shown.
        file->SetIntermediateMode(TRUE);
        const int height = file->GetSize(dc).cy;
        file->SetRect(CRect(left + RibbonScale(4), y, left + width - RibbonScale(2), y + height));
        y += height;
    }
    // The taller part sets the height of both. With a label row of 24, a gap of 2, ten files of 22
    // and a margin of 2, the column needs 248; beside a menu 304 high it becomes 304, while beside
    // one 200 high the menu grows to 248.
    m_rectRecent = CRect(left, topLeft.y, left + width, std::max(int(m_rectMenu.bottom), y + m_szMargin.cy));
    m_rectMenu.bottom = m_rectRecent.bottom;
    return CSize(m_rectRecent.right - topLeft.x, m_rectRecent.bottom - topLeft.y);
}

void CMFCRibbonMainPanel::DrawMenu(HDC dc)
{
    CMFCRibbonPanel::DrawMenu(dc);
    if (m_rectRecent.IsRectEmpty())
        return;
    // The frame goes under the label and the files, so it is drawn before them.
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnDrawRibbonRecentFilesFrame(dc, m_rectRecent);
    DrawMenuLabel(dc, m_rectRecentLabel, m_strRecentLabel);
    for (const auto& file : m_arRecent)
        file->OnDraw(dc);
}

// The items come first, then the files from top to bottom. The file pointers remain owned by the
// panel and hold only until the next SetRecentFiles.
std::vector<CMFCRibbonBaseElement*> CMFCRibbonMainPanel::GetMenuElements() const
{
    std::vector<CMFCRibbonBaseElement*> elements;
    for (int i = 0; i < GetCount(); ++i)
        elements.push_back(GetElement(i));
    if (HasRecentFilesList())
        for (const auto& file : m_arRecent)
            elements.push_back(file.get());
    return elements;
}
