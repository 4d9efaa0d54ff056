// CDateNavigatorPad: the date navigator in the support pane's first place: a child window hosting the
// month-calendar engine of the navigator (CDatePickerManEx), as many whole months as its rectangle
// holds. A day chosen, a month paged or items dropped on a day reach the main window as its
// navigator's notice (id 709: the header, the value, the date). InstallDateNavigatorPad registers it.
#pragma once

#include "ui/calendar/CDateNavigatorDropTarget.h"
#include "ui/calendar/CDatePickerManEx.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/extensions/ISupportPad.h"

class QRVN_UICALENDAR_EXPORT CDateNavigatorWnd : public CBaseWnd {
public:
    // The context menu's popups in the tables' menu resource: off the days, and over a day.
    static constexpr UINT kMenuResource = 207;
    static constexpr int kMenuNoDate = 10;
    static constexpr int kMenuOnDate = 11;

    ~CDateNavigatorWnd() override;
    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, UINT id);
    CDatePickerManEx& GetEngine() { return m_engine; }
    const CDatePickerManEx& GetEngine() const { return m_engine; }
    CDateNavigatorDropTarget& GetDropTarget() { return m_dropTarget; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    // Passes the engine's notice on to the main window in the form it reads.
    void ForwardNotice(const NMDATEPICKNOTIFY& notice);
    // The menu at the screen point (keyboard: the window's corner): over a day, the new items on that
    // day; elsewhere the pane's own commands.
    void ShowContextMenu(POINT screen);
    // The chosen command: a new event (at the working day's start), note or task on the day; any other
    // goes to the main window.
    void RunMenuCommand(UINT id, const COleDateTime& day);

    CDatePickerManEx m_engine;
    CDateNavigatorDropTarget m_dropTarget{m_engine};
};

class QRVN_UICALENDAR_EXPORT CDateNavigatorPad : public ISupportPad {
public:
    BOOL Create(CWnd* parent, UINT id) override;
    CWnd* GetWnd() override { return &m_wnd; }
    int GetMinHeight() const override;
    // One month block and the margins.
    int GetMinWidth() const override;
    int FitHeight(int proposed) const override;
    // One month and the gap below it.
    int GetStepHeight() const override;
    void Reload(BOOL connected, CDbManager* db, int reason) override;
    void OnItemsChanged(CUpdateObjectsParams& notice) override;
    void RefreshToday() override;
    void ReloadDatePicker(const CReloadDatePickerParams& request) override;
    void ReloadSettings() override;
    CDatePickerManEx& GetEngine() { return m_wnd.GetEngine(); }

private:
    CDateNavigatorWnd m_wnd;
};

// Makes the support pane's first place hold the date navigator.
QRVN_UICALENDAR_EXPORT void InstallDateNavigatorPad();
