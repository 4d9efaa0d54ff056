// CSupportBarManager: the support pane at the right of the main window, its three bars stacked (the
// date navigator, the agenda and the TaskPad), each a pad its library registered (ISupportPad); a place
// without a pad takes no room. The bars share the pane's height (DistributeSupportHeight) with a
// divider between two shown bars, on the pane's background.
#pragma once

#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/ISupportPad.h"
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
    // Fills the pane's background and the dividers between the shown bars.
    void PaintBackground(CDC& dc);
    // The place's pad (null: none registered).
    ISupportPad* GetPad(int part) { return m_pads[size_t(part)].get(); }
    const SupportBars& GetBars() const { return m_bars; }

private:
    bool ValidPart(int part) const { return part >= 0 && part < supportpart::kCount; }

    CFrameWndEx* m_frame = nullptr;
    CSupportPane m_pane;
    std::array<std::unique_ptr<ISupportPad>, supportpart::kCount> m_pads;
    int m_reloads = 0;
    SupportBars m_bars;
};
