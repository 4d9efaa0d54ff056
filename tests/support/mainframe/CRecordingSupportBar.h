// CRecordingSupportBar: the main window's support pane (date navigator, agenda and task pads) as the
// views and tables reach it in tests: every part shown, no room taken; it keeps what it is asked to
// read again, in order, and the navigator's requests whole.
#pragma once

#include "items/views/CReloadDatePickerParams.h"
#include "items/views/CUpdateObjectsParams.h"
#include "ui/extensions/ISupportBarManager.h"

#include <string>
#include <vector>

namespace testsupport {

// One reload request of the date navigator.
struct NavigatorRequest {
    COleDateTime date;
    int periodDays = 0;
    int dayCount = 0;
    int reloadDayData = 0;
    bool inTransaction = false;
};

class CRecordingSupportBar : public ISupportBarManager {
public:
    // "Reload", "navigator <reloadDayData>", "agenda", "tasks", in the order asked.
    std::vector<std::string> calls;
    std::vector<NavigatorRequest> requests; // the navigator's
    int announced = 0;                      // items of the change notices heard

    BOOL Create(CFrameWndEx*) override { return TRUE; }
    BOOL Exists() const override { return TRUE; }
    BOOL IsPaneVisible() const override { return TRUE; }
    int GetPaneWidth() const override { return 0; }
    void GetMinSize(CSize& size) const override { size = CSize(0, 0); }
    void GetPaneRect(CRect& rect) const override { rect.SetRect(0, 0, 0, 0); }
    void RecalcLayout(BOOL, BOOL, BOOL) override {}
    void ShrinkBy(int) override {}
    void OnMainWndSize() override {}
    void SetDefaultLayout() override {}
    void SaveState() override {}
    void LoadState(const RECT&) override {}
    void Reload(BOOL, CDbManager*, int) override { calls.push_back("Reload"); }
    void RedrawBars() override {}
    void OnSysColorChange() override {}
    BOOL IsPartShown(int) const override { return TRUE; }
    void ShowPart(int, BOOL) override {}
    int GetPartMinHeight(int) const override { return 0; }
    CWnd* GetPartWnd(int) override { return nullptr; }
    void ReloadDatePicker(const CReloadDatePickerParams& request) override
    {
        calls.push_back("navigator " + std::to_string(request.m_reloadDayData));
        requests.push_back(NavigatorRequest{request.m_date, request.m_periodDays, request.m_dayCount,
                                            request.m_reloadDayData, request.m_transaction != nullptr});
    }
    void ReloadPadItems(int part) override { calls.push_back(part == supportpart::kAgenda ? "agenda" : "tasks"); }
    void OnItemsChanged(CUpdateObjectsParams& notice) override { announced += notice.m_items.GetSize(); }
};

} // namespace testsupport
