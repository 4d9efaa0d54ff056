// CMFCRibbonBar: the ribbon. As the visual manager sees it when it draws the caption, the tabs and
// the quick-access tool bar: minimized or wholly hidden, where the quick-access tool bar sits,
// whether the caption is drawn on glass, and the frame window it belongs to.
// As a window it holds its categories (one active), the application button, the quick-access tool
// bar (above the tabs in the caption it replaces, or below the ribbon), context captions over the
// tabs of context categories, and elements at the right end of the tab row. It lays them out,
// paints them through the visual manager, tracks the pointer (the element under it highlighted, a
// pressed element runs its command when released on it), switches tabs by the wheel, shows key tips
// on Alt and F10, pops a category up under its tab while minimized, offers its context menu on a
// right click and keeps its quick-access commands and state in the profile.
#pragma once

#include "featurepack/CBasePane.h"
#include "featurepack/CMFCRibbonCaptionButton.h"
#include "featurepack/CMFCRibbonContextCaption.h"
#include "featurepack/CMFCRibbonQuickAccessToolBar.h"
#include "platform/window/WindowTypes.h"

#include <memory>
#include <vector>

class CMFCRibbonButton;
class CMFCRibbonCategory;
class CMFCRibbonMainPanel;
class CMFCRibbonPanelMenu;
class CMFCToolTipCtrl;

constexpr DWORD AFX_RIBBONBAR_HIDE_ELEMENTS = 0x0001;
constexpr DWORD AFX_RIBBONBAR_HIDE_ALL = 0x0002;
constexpr UINT AFX_IDW_RIBBON_BAR = 0xE806;
constexpr DWORD CBRS_TOP = 0x2800;
// The ribbon's context-menu commands (negative command numbers in the menu).
constexpr int idRibbonMinimize = -107, idRibbonRestore = -108, idRibbonQatBelow = -103, idRibbonQatAbove = -104,
              idRibbonQatAdd = -105, idRibbonQatRemove = -106, idRibbonCustomize = -102, idRibbonQatCustomize = -2;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonBar : public CBasePane {
    DECLARE_DYNAMIC(CMFCRibbonBar)
public:
    explicit CMFCRibbonBar(BOOL replaceFrameCaption = TRUE);
    ~CMFCRibbonBar() override;

    // The categories are hidden until a tab is clicked.
    BOOL IsMinimized() const { return (m_dwHideFlags & AFX_RIBBONBAR_HIDE_ELEMENTS) != 0; }
    DWORD GetHideFlags() const { return m_dwHideFlags; }
    // The ribbon replaces the frame's caption and the quick-access tool bar sits in it.
    BOOL IsReplaceFrameCaption() const { return m_bReplaceFrameCaption; }
    BOOL IsQuickAccessToolbarOnTop() const { return m_bQuickAccessToolbarOnTop; }
    BOOL IsQuickAccessToolbarInCaption() const { return m_bReplaceFrameCaption && m_bQuickAccessToolbarOnTop; }
    BOOL IsTransparentCaption() const { return m_bTransparentCaption; }
    BOOL IsWindows7Look() const { return m_bWindows7Look; }
    // The right edge of the quick-access tool bar in the caption (0 when it is not there).
    int GetQuickAccessToolbarRight() const { return m_nQuickAccessRight; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    HWND GetParentFrame() const { return m_hParentFrame; }
    BOOL IsVisible() const { return m_bVisible; }

    void SetHideFlags(DWORD flags) { m_dwHideFlags = flags; }
    void SetReplaceFrameCaption(BOOL on) { m_bReplaceFrameCaption = on; }
    void SetQuickAccessToolbarOnTop(BOOL on) { m_bQuickAccessToolbarOnTop = on; }
    void SetTransparentCaption(BOOL on) { m_bTransparentCaption = on; }
    void SetWindows7Look(BOOL on) { m_bWindows7Look = on; }
    void SetQuickAccessToolbarRight(int right) { m_nQuickAccessRight = right; }
    void SetCaptionHeight(int height) { m_nCaptionHeight = height; }
    void SetParentFrame(HWND frame) { m_hParentFrame = frame; }
    void SetVisible(BOOL on) { m_bVisible = on; }

    using CBasePane::Create;
    // The window, a child of the frame at its top.
    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_RIBBON_BAR);

    // Categories. A category of the runtime class (CMFCRibbonCategory when null) added at the index
    // (-1: the end, before the hidden quick-access-only category when there is one).
    CMFCRibbonCategory* AddCategory(LPCWSTR name, UINT smallImages, UINT largeImages, SIZE smallImage = {16, 16},
                                    SIZE largeImage = {32, 32}, int index = -1, const CRuntimeClass* runtimeClass = nullptr);
    // Takes a category made elsewhere over (its class decided by its maker).
    CMFCRibbonCategory* AddCategory(CMFCRibbonCategory* category, int index = -1);
    int GetCategoryCount() const { return int(m_arCategories.size()); }
    CMFCRibbonCategory* GetCategory(int i) const;
    int GetCategoryIndex(const CMFCRibbonCategory* category) const;
    CMFCRibbonCategory* GetActiveCategory() const { return m_pActiveCategory; }
    virtual BOOL SetActiveCategory(CMFCRibbonCategory* category, BOOL force = FALSE);
    void ShowCategory(int index, BOOL show = TRUE);
    // The context categories of the id shown or hidden (their caption with them).
    void ShowContextCategories(UINT contextId, BOOL show = TRUE);
    BOOL ActivateContextCategory(UINT contextId);
    std::vector<std::unique_ptr<CMFCRibbonContextCaption>>& GetContextCaptions() { return m_arContextCaptions; }
    CMFCRibbonContextCaption* FindContextCaption(UINT contextId) const;
    // The element of the command anywhere on the ribbon (categories first, then the tab row).
    CMFCRibbonBaseElement* FindByID(UINT id, BOOL visibleOnly = FALSE) const;

    // The application button (not owned) and its size.
    void SetApplicationButton(CMFCRibbonButton* button, SIZE size);
    CMFCRibbonButton* GetApplicationButton() const { return m_pMainButton; }
    // The application menu: a category without a tab (of the runtime class when one is given) whose main
    // panel (a plain one to begin with, which the owner may replace) drops from the application button.
    CMFCRibbonCategory* AddMainCategory(LPCWSTR name, UINT smallImages, UINT largeImages, SIZE smallImage = {16, 16},
                                        SIZE largeImage = {32, 32}, const CRuntimeClass* runtimeClass = nullptr);
    CMFCRibbonCategory* GetMainCategory() const { return m_pMainCategory.get(); }
    // The main category's first main panel (null: none).
    CMFCRibbonMainPanel* GetMainPanel() const;
    // Drops the application menu from its button (the button's own items when there is no main panel).
    void ShowApplicationMenu();
    // The application menu while it is open.
    CMFCRibbonPanelMenu* GetApplicationMenu() const;
    // Opens the panel as a pop-up at the screen point, dropped from the button (shown dropped down
    // while it is open); FALSE when it could not open.
    BOOL OpenPopupPanel(CMFCRibbonPanel* panel, CPoint screenTopLeft, CMFCRibbonButton* dropper);
    // Elements at the right end of the tab row (owned).
    void AddToTabs(CMFCRibbonBaseElement* element);

    // Asks the target's route what each command of the ribbon offers (its update handlers, and
    // whether a handler runs it) and shows it: disabled, checked. A button that opens a menu keeps
    // what its update handler says (its menu does the work); edit boxes and galleries are left as
    // they are. Only the shown tab's elements are asked, with the application menu, the quick access
    // tool bar and the elements beside the tabs. Runs when the frame's idle time asks
    // (WM_IDLEUPDATECMDUI) and when another tab is shown.
    void UpdateCommandStates(CCmdTarget& target);
    // The same along the parent frame's route, when the ribbon takes command states.
    void UpdateShownCommandStates();
    // Whether the idle time updates the elements' command states (a status bar's panes show texts).
    virtual BOOL TakesCommandStates() const { return TRUE; }

    // The quick-access tool bar.
    CMFCRibbonQuickAccessToolBar& GetQuickAccessToolbar() { return m_QAToolbar; }
    void SetQuickAccessDefaultState(const CMFCRibbonQuickAccessToolBarDefaultState& state);
    // The commands shown (each found on the ribbon; unknown ones skipped).
    void SetQuickAccessCommands(const std::vector<UINT>& commands, BOOL recalc = TRUE);
    std::vector<UINT> GetQuickAccessCommands() const;
    BOOL AddToQuickAccessToolbar(UINT command);
    BOOL RemoveFromQuickAccessToolbar(UINT command);
    void SetQuickAccessToolbarOnTopAndLayOut(BOOL onTop);

    // Minimized (only the tabs) or restored; with a state section known, the state is written there at
    // once, so a collapsed ribbon stays collapsed in the next window and the next run.
    void SetMinimized(BOOL minimized);
    // The element highlighted and the one the left button went down on.
    CMFCRibbonBaseElement* GetHighlighted() const { return m_pHighlighted; }
    CMFCRibbonBaseElement* GetPressed() const { return m_pPressed; }
    // Forgets an element about to be destroyed.
    void ForgetElement(const CMFCRibbonBaseElement* element);
    // The ribbon's keyboard focus: the element Tab, Enter and Escape act on (null: none). An edit
    // given it opens its edit window; the ribbon takes the window focus for the other elements.
    void SetKeyboardFocus(CMFCRibbonBaseElement* element);
    CMFCRibbonBaseElement* GetKeyboardFocus() const { return m_pFocused; }
    // Moves the keyboard focus on to the next enabled element of its category (-1: back), round.
    void MoveKeyboardFocus(int direction);
    // Ends the keyboard focus once the window focus has settled (asked while the focus moves).
    void EndKeyboardFocusLater();
    // The context menu of the element with the keyboard focus, under it (Shift+F10, the menu key).
    BOOL ShowFocusedContextMenu();

    // Print preview: while on, the print-preview category stands alone.
    void EnablePrintPreview(BOOL enable = TRUE) { m_bIsPrintPreview = enable; }
    BOOL IsPrintPreviewEnabled() const { return m_bIsPrintPreview; }
    void SetPrintPreviewMode(BOOL on);
    BOOL IsPrintPreviewMode() const { return m_bPrintPreviewMode; }
    CMFCRibbonCategory* GetPrintPreviewCategory() const { return m_pPrintPreviewCategory; }

    // Key tips: shown on Alt and F10; a tab's keys open its category, then its elements' keys run them.
    void ShowKeyTips(BOOL show);
    BOOL AreKeyTipsShown() const { return m_nKeyTipsLevel != 0; }
    // The window the key tips give the focus back to when they end (null: none); while they show it is where
    // the person works, so that the commands their keys run find their target there.
    HWND GetFocusBeforeKeyTips() const { return m_nKeyTipsLevel ? m_hFocusBeforeKeyTips : nullptr; }
    // The key tips shown now: each element with its keys as drawn, in capitals (typed in either case).
    // Keys that several shown elements share are told apart by a number after them (S1, S2 ...).
    std::vector<std::pair<CMFCRibbonBaseElement*, CString>> GetShownKeyTips() const;
    // Where the ribbon draws an element's key tip, in its client coordinates; dc has the ribbon's font.
    // In the tab row a tip hangs from the bottom of its tab but starts below the label's baseline; a
    // quick access button's sits on the button's lower half and ends above the tab labels' letters, so
    // no tip covers a tab's name. In the category a large button's tip is centred under its label, above
    // the letters of its panel's caption; a small element's sits left of its label.
    CRect GetKeyTipRect(HDC dc, const CMFCRibbonBaseElement* element, const CString& keys) const;

    // The category shown as a pop-up under its tab while the ribbon is minimized (null: none).
    CMFCRibbonPanelMenu* GetCategoryPopup() const { return m_pCategoryPopup.get(); }
    void CloseCategoryPopup();

    // Tooltips of the element under the pointer: its tooltip text as the title and, when descriptions
    // are on, its description under it. The fixed widths (0: as wide as the texts) hold for tips with a
    // description, the second for elements shown with large images.
    void EnableToolTips(BOOL enable = TRUE, BOOL enableDescription = TRUE);
    BOOL IsToolTipEnabled() const { return m_bToolTip; }
    BOOL IsToolTipDescrEnabled() const { return m_bToolTipDescr; }
    void SetTooltipFixedWidth(int regular, int largeImage);
    int GetTooltipFixedWidthRegular() const { return m_nTooltipWidthRegular; }
    int GetTooltipFixedWidthLargeImage() const { return m_nTooltipWidthLargeImage; }
    CMFCToolTipCtrl* GetToolTip() const { return m_pToolTip.get(); }
    // The element whose tip the pointer would show now (null: none).
    CMFCRibbonBaseElement* GetToolTipElement() const { return m_pTipElement; }

    // The ribbon's state in the profile section: the quick-access commands, its place, minimized.
    // Both remember the section for SetMinimized; SetStateSection names it without reading or writing.
    BOOL SaveState(LPCWSTR section);
    BOOL LoadState(LPCWSTR section);
    void SetStateSection(LPCWSTR section) { m_strStateSection = section ? section : u""; }

    // Layout.
    virtual void RecalcLayout();
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    virtual CSize CalcQuickAccessToolbarSize(HDC dc);
    virtual CMFCRibbonCategory* AddPrintPreviewCategory() { return nullptr; }
private:
    void MirrorLayout(HDC dc, int width);

public:
    // A right-to-left window (the ribbon's own or its frame's layout): the ribbon is laid out mirrored,
    // the application button at the right, tabs and panels running from the right.
    BOOL IsRightToLeft() const;
    // The tab row, the caption and the category rectangles of the last layout.
    CRect GetTabsRect() const { return m_rectTabs; }
    CRect GetCaptionRect() const { return m_rectCaption; }
    CRect GetSysMenuRect() const { return m_rectSysMenu; }
    CRect GetCaptionTextRect() const { return m_rectCaptionText; }
    // The element under the client point (tabs, quick-access buttons, caption buttons included).
    CMFCRibbonBaseElement* HitTest(CPoint point, BOOL checkActiveCategory = TRUE) const;
    // The window the category's elements are shown in: the pop-up while it shows the category.
    HWND GetCategoryWindow(const CMFCRibbonCategory* category) const;
    // Opens a collapsed panel's elements as a pop-up under its button.
    void OpenPanelPopup(CMFCRibbonPanel* panel);
    // Offers a frame's key to the ribbon (Alt and F10 show key tips); TRUE when the ribbon took it.
    BOOL TranslateFrameKey(const MSG* msg);
    // The same for a frame whose own accelerators and commands take the other keys (Ctrl+F1 among
    // them): only Alt, F10 and the menu key reach the ribbon, and Alt released with Ctrl or Shift held
    // starts no key tips.
    BOOL TranslateKeyTipKey(const MSG* msg);
    // The caption's height (the frame's caption it replaces).
    virtual int GetCaptionHeightFor() const;
    // The font the ribbon lays out and draws its texts with.
    HFONT GetFont() const;

    // The context menu on a right click (or the customize button); TRUE when it ran a command.
    virtual BOOL OnShowRibbonContextMenu(CWnd* window, int x, int y, CMFCRibbonBaseElement* hit);
    // The customize button's menu opened at the element; while buttons of the tool bar overflow, the
    // pop-up of those buttons first (unless overflowFirst is off).
    void ShowQuickAccessCustomizeMenu(BOOL overflowFirst = TRUE);
    // The pop-up of the tool bar's overflowing buttons while it is open.
    CMFCRibbonPanelMenu* GetQuickAccessOverflow() const;
    // The element's drop-down menu (its sub-items), tracked below it; the chosen command runs.
    virtual void ShowElementMenu(CMFCRibbonButton* button);

    // Paints the ribbon into the DC as it stands (the look pictures use it too).
    virtual void DoPaint(HDC dc);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(HDC dc);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
    virtual BOOL OnKeyDown(UINT key);
    virtual BOOL OnChar(UINT character);
    virtual BOOL OnSysKey(UINT message, UINT key);
    // Tab, Shift+Tab, Enter, Space and Escape while an element has the ribbon's keyboard focus.
    BOOL OnFocusedElementKey(UINT key);
    // What the element's key tip or Enter does: its menu, its list, its pop-up or its command.
    void RunElementByKey(CMFCRibbonBaseElement* element);
    // The frame's layout after the ribbon changed its height.
    void RecalcFrameLayout();
    // Highlights the element (null: none), redrawing the two that changed.
    void SetHighlighted(CMFCRibbonBaseElement* element, CPoint point);
    void DrawKeyTips(HDC dc);
    // GetKeyTipRect for an element of a panel, the tip being size large in the font of the metrics.
    CRect GetPanelKeyTipRect(const CMFCRibbonBaseElement* element, CSize size, const TEXTMETRICW& metrics) const;
    // The tip of a small element without a label (an icon alone, a box), as PlaceIconKeyTips places it.
    CRect GetIconKeyTipRect(HDC dc, const CMFCRibbonBaseElement* element) const;
    // The tips of the active category's small elements without labels, in the order of the tip list: each
    // in the first place below, above, right or left of what its element shows that covers no element's
    // icon or text, no panel caption's or tab name's letters and no tip placed before it (shorter down to
    // its letters where the room is less); below its icon when there is none.
    std::vector<std::pair<const CMFCRibbonBaseElement*, CRect>> PlaceIconKeyTips(HDC dc) const;
    // The active category's elements as laid out, a group's buttons one by one in place of the group.
    std::vector<CMFCRibbonBaseElement*> GetActivePanelElements() const;
    // The tooltip's one tool follows the highlighted element.
    void UpdateToolTipTool();
    // Fills the tooltip's text request for the element under the pointer.
    void OnNeedToolTipText(NMHDR* header);
    // Closes an element's edit window that has the focus, unless it is the element's own.
    void CloseElementEdit(const CMFCRibbonBaseElement* except);
    void OpenCategoryPopup(CMFCRibbonCategory* category);
    // The next visible category from the active one (direction +1 right, -1 left).
    CMFCRibbonCategory* NextVisibleCategory(int direction) const;
    // The context menu built for the hit element: the customize button's list, or the tool bar's place
    // and minimizing (the framework's menu; the program's ribbon builds its own).
    virtual HMENU BuildContextMenu(CMFCRibbonBaseElement* hit, BOOL fromCustomizeButton);
    // Runs a command of the context menu for the hit element; TRUE when handled.
    virtual BOOL RunContextCommand(int command, CMFCRibbonBaseElement* hit, BOOL& relayout);

    std::vector<std::unique_ptr<CMFCRibbonCategory>> m_arCategories;
    std::unique_ptr<CMFCRibbonCategory> m_pMainCategory;
    std::vector<std::unique_ptr<CMFCRibbonContextCaption>> m_arContextCaptions;
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_arTabElements;
    CMFCRibbonCategory* m_pActiveCategory = nullptr;
    CMFCRibbonCategory* m_pPrintPreviewCategory = nullptr;
    CMFCRibbonCategory* m_pActiveBeforePreview = nullptr;
    CMFCRibbonButton* m_pMainButton = nullptr;
    CSize m_sizeMainButton;
    CMFCRibbonQuickAccessToolBar m_QAToolbar;
    CMFCRibbonCaptionButton m_CaptionButtons[3];
    CMFCRibbonBaseElement* m_pHighlighted = nullptr;
    CMFCRibbonBaseElement* m_pPressed = nullptr;
    CMFCRibbonBaseElement* m_pFocused = nullptr;
    std::unique_ptr<CMFCRibbonPanelMenu> m_pCategoryPopup;
    CMFCRibbonButton* m_pPopupDropper = nullptr;
    CRect m_rectTabs, m_rectCaption, m_rectCaptionText, m_rectSysMenu, m_rectCategory;
    int m_nTabsHeight = 0, m_nCategoryHeight = 0;
    int m_nKeyTipsLevel = 0; // 0 none, 1 the tabs' and the tool bar's, 2 the active category's
    BOOL m_bTracked = FALSE, m_bIsPrintPreview = TRUE, m_bPrintPreviewMode = FALSE;
    HFONT m_hFont = nullptr;
    CString m_strTypedKeys;
    CString m_strStateSection;
    BOOL m_bAltAlone = FALSE;
    std::unique_ptr<CMFCToolTipCtrl> m_pToolTip;
    CMFCRibbonBaseElement* m_pTipElement = nullptr;
    CString m_strTipText;
    BOOL m_bToolTip = TRUE, m_bToolTipDescr = TRUE;
    int m_nTooltipWidthRegular = 0, m_nTooltipWidthLargeImage = 0;

private:
    DWORD m_dwHideFlags = 0;
    BOOL m_bReplaceFrameCaption = TRUE, m_bQuickAccessToolbarOnTop = TRUE, m_bTransparentCaption = FALSE,
         m_bWindows7Look = FALSE, m_bVisible = TRUE;
    int m_nQuickAccessRight = 0, m_nCaptionHeight = 0;
    HWND m_hParentFrame = nullptr;
    HWND m_hFocusBeforeKeyTips = nullptr; // where the focus goes back when the key tips end
};
