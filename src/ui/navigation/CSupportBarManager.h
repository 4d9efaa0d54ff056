// CSupportBarManager: the support pane at the right of the main window, its three bars stacked (the
// date navigator, the agenda and the TaskPad), each a pad its library registered (ISupportPad); a place
// without a pad takes no room. The bars share the pane's height (DistributeSupportHeight) with a
// divider between two shown bars, on the pane's background; dragging a divider gives one bar's height to
// the other. The bars' sizes and which are on are kept under "Window" for the next start.
#pragma once

#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/ISupportPad.h"
#include "ui/navigation/CSupportBarDividerHorz.h"
#include "ui/navigation/LibraryExport.h"
#include "ui/navigation/SupportPaneLayout.h"

#include <array>
#include <memory>

class CSupportBarManager;

class QRVN_UINAVIGATION_EXPORT CSupportPane : public CVLDockablePane {
public:
    explicit CSupportPane(CSupportBarManager& owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CSupportBarManager& m_owner;
};

class QRVN_UINAVIGATION_EXPORT CSupportBarManager : public ISupportBarManager {
public:
    static constexpr int kMinWidth = 150;
    static constexpr int kDivider = 4;

    CSupportBarManager();
    ~CSupportBarManager() override;

    BOOL Create(CFrameWndEx* frame) override;
    BOOL Exists() const override { return m_pane.GetSafeHwnd() != nullptr; }
    BOOL IsPaneVisible() const override;
    int GetPaneWidth() const override;
    void GetMinSize(CSize& size) const override { m_pane.GetMinSize(size); }
    void GetPaneRect(CRect& rect) const override;
    void RecalcLayout(BOOL show, BOOL flag, BOOL userRequest) override;
    void ShrinkBy(int width) override;
    void OnMainWndSize() override { LayoutBars(); }
    void SetDefaultLayout() override;
    void SaveState() override;
    void LoadState(const RECT& freeClient) override;
    void Reload(BOOL connected, CDbManager* db, int reason) override;
    // How many times the pads were told to read their items again.
    int GetReloadCount() const { return m_reloads; }
    void RedrawBars() override;
    // The pads take the new colours (their settings read again), then everything is drawn anew.
    void OnSysColorChange() override
    {
        ReloadPadSettings();
        RedrawBars();
    }
    void ReloadPadSettings() override;
    void RefreshToday() override;
    void OnAgendaMinute() override;
    void OnItemsChanged(CUpdateObjectsParams& notice) override;
    void ReloadDatePicker(const CReloadDatePickerParams& request) override;
    void ReloadPadItems(int part) override;
    BOOL IsPartShown(int part) const override;
    void ShowPart(int part, BOOL show) override;
    int GetPartMinHeight(int part) const override;
    CWnd* GetPartWnd(int part) override;

    // Shares the pane's height among the shown bars and places their windows.
    void LayoutBars();
    // Fills the pane's background.
    void PaintBackground(CDC& dc);
    // A divider's picture: the pane's background with a line across its middle.
    void PaintDivider(CDC& dc, const CRect& client);
    // How far the divider may be dragged up (negative) and down, both bars keeping their least heights,
    // and its step (a row of months under the date navigator, else 0); false when it separates no bars.
    bool GetDividerLimits(const CSupportBarDividerHorz& divider, int& minOffset, int& maxOffset, int& step) const;
    // The divider dropped offset pixels lower: the bar above takes that height from the bar below (the
    // date navigator whole rows of months, the rest going below).
    void MoveDivider(const CSupportBarDividerHorz& divider, int offset);
    // The divider under the date navigator (0) or above the TaskPad (1).
    CSupportBarDividerHorz& GetDivider(int index) { return *m_dividers[size_t(index)]; }
    // The place's pad (null: none registered).
    ISupportPad* GetPad(int part) { return m_pads[size_t(part)].get(); }
    const SupportBars& GetBars() const { return m_bars; }

private:
    bool ValidPart(int part) const { return part >= 0 && part < supportpart::kCount; }
    // Places the divider in the gap above the lower bar's top, or hides it (upper -1).
    void PlaceDivider(int index, int upper, int lower, const CRect& client, int top);

    CFrameWndEx* m_frame = nullptr;
    CSupportPane m_pane;
    std::array<std::unique_ptr<ISupportPad>, supportpart::kCount> m_pads;
    int m_reloads = 0;
    SupportBars m_bars;
    std::array<std::unique_ptr<CSupportBarDividerHorz>, 2> m_dividers;
};
