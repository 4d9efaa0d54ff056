// CMFCRibbonPanel: a group of elements on a category, with its caption below them. A panel too narrow
// for its elements collapses to its default button; the application menu's main panel is drawn as
// a menu.
// A panel lays its elements out at one of four levels as its category shrinks it: large buttons
// standing, the rest in columns of three rows; everything in columns with labels; columns of images
// alone; collapsed to its default button, which opens the panel as a pop-up.
#pragma once

#include "featurepack/CMFCRibbonButton.h"

#include <memory>
#include <vector>

class QRVN_FEATUREPACK_EXPORT CMFCRibbonPanel : public CObject {
    DECLARE_DYNAMIC(CMFCRibbonPanel)
public:
    CMFCRibbonPanel() = default;
    explicit CMFCRibbonPanel(LPCWSTR name, HICON icon = nullptr);
    ~CMFCRibbonPanel() override;
    CMFCRibbonPanel(const CMFCRibbonPanel&) = delete;
    CMFCRibbonPanel& operator=(const CMFCRibbonPanel&) = delete;

    // Takes the element over.
    virtual void Add(CMFCRibbonBaseElement* element);
    void AddSeparator();
    int GetCount() const { return int(m_arElements.size()); }
    CMFCRibbonBaseElement* GetElement(int i) const { return m_arElements[size_t(i)].get(); }
    CMFCRibbonBaseElement* FindByID(UINT id) const;
    // The button shown in the panel's place while it is collapsed.
    CMFCRibbonButton& GetDefaultButton() { return m_btnDefault; }
    CRect GetRect() const { return m_rect; }

    // Layout levels: 0 large, 1 intermediate, 2 compact, 3 collapsed.
    static constexpr int kLevels = 4;
    // The width the panel takes at the level within the height of the panel's rows.
    int GetWidthAt(HDC dc, int level, int rowsHeight);
    // Lays the panel out at the level with its top-left corner at the point.
    virtual void Reposition(HDC dc, CPoint topLeft, int level, int rowsHeight, int captionHeight);
    // Mirrors the laid-out panel within a ribbon of the width (a right-to-left window): the elements
    // keep their size, their order runs from the right.
    void MirrorLayout(HDC dc, int width);
    // Mirrors the element's rectangle within the width and lays its inside out again; a group's own
    // buttons are mirrored one by one, so that they run from the right too. Empty rectangles stay.
    static void MirrorElement(HDC dc, CMFCRibbonBaseElement& element, int width);
    // Lays the elements out one under the other from the point (the panel as a pop-up).
    CSize RepositionAsMenu(HDC dc, CPoint topLeft);
    // The panel as a pop-up: its layout from the point (the size it takes), its drawing, and the
    // elements the pointer and the keys reach in it, in order.
    virtual CSize RepositionMenu(HDC dc, CPoint topLeft) { return RepositionAsMenu(dc, topLeft); }
    virtual void DrawMenu(HDC dc);
    virtual std::vector<CMFCRibbonBaseElement*> GetMenuElements() const;
    int GetLevel() const { return m_nLevel; }
    void OnDraw(HDC dc);
    CMFCRibbonBaseElement* HitTest(CPoint point);
    // Moves the highlight to the element under the point; FALSE when nothing changed.
    virtual BOOL Highlight(BOOL highlight, CPoint point);
    CMFCRibbonBaseElement* GetHighlighted() const { return m_pHighlighted; }
    void ClearHighlight();
    void SetParentRibbonBar(CMFCRibbonBar* bar);
    // Called when an element is destroyed elsewhere (its highlight pointer).
    void ForgetElement(const CMFCRibbonBaseElement* element);

    BOOL IsMainPanel() const { return m_bMainPanel; }
    BOOL IsHighlighted() const { return m_bHighlighted; }
    BOOL IsCollapsed() const { return m_bCollapsed; }
    // Shown from a parent button in menu mode (a collapsed panel's menu).
    BOOL IsShownFromMenu() const { return m_bFromMenu; }
    const CString& GetCaption() const { return m_strCaption; }
    // Where the caption is drawn under the elements (empty while collapsed).
    CRect GetCaptionRect() const;
    CMFCRibbonCategory* GetParentCategory() const { return m_pParent; }
    // When set, the caption is drawn in the panel's own caption rectangle, not the one laid out.
    BOOL UsesOwnCaptionRect() const { return m_bOwnCaptionRect; }
    CRect GetOwnCaptionRect() const { return m_rectCaption; }

    void SetMainPanel(BOOL on) { m_bMainPanel = on; }
    void SetHighlighted(BOOL on) { m_bHighlighted = on; }
    void SetCollapsed(BOOL on) { m_bCollapsed = on; }
    void SetShownFromMenu(BOOL on) { m_bFromMenu = on; }
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    void SetParentCategory(CMFCRibbonCategory* category) { m_pParent = category; }
    void SetOwnCaptionRect(const RECT& rect)
    {
        m_bOwnCaptionRect = TRUE;
        m_rectCaption = rect;
    }

protected:
    // A label of a pop-up's group (recent files, a gallery's group): its text, a separator line under it.
    static void DrawMenuLabel(HDC dc, const CRect& rect, const CString& text);
    // Redraws the element in its window.
    virtual void RedrawElement(CMFCRibbonBaseElement* element);
    // The element the pointer highlights (null: none).
    virtual CMFCRibbonBaseElement* HighlightTarget(CPoint point);
    // The panel's own highlight changed.
    virtual void OnPanelHighlightChanged();
    // The columns of the level: each element's size and position, without moving them.
    int LayOut(HDC dc, int level, int rowsHeight, CPoint topLeft, BOOL apply);

    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_arElements;
    CMFCRibbonButton m_btnDefault;
    CMFCRibbonBaseElement* m_pHighlighted = nullptr;
    CRect m_rect;
    int m_nLevel = 0;
    CMFCRibbonBar* m_pRibbonBar = nullptr;

private:
    BOOL m_bMainPanel = FALSE, m_bHighlighted = FALSE, m_bCollapsed = FALSE, m_bFromMenu = FALSE,
         m_bOwnCaptionRect = FALSE;
    CString m_strCaption;
    CRect m_rectCaption;
    CMFCRibbonCategory* m_pParent = nullptr;
};
