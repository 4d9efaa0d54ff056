// ISupportBarManager: the support pane at the right of the main window, three parts stacked: the date
// navigator (709), the agenda (710) and the TaskPad (711). Created hidden after the navigation pane.
#pragma once

#include "framework/Geometry.h"
#include "platform/window/WindowTypes.h"
#include "ui/extensions/LibraryExport.h"

class CDbManager;
class CReloadDatePickerParams;
class CFrameWndEx;
class CUpdateObjectsParams;
class CWnd;

namespace supportpart {
constexpr int kDateNavigator = 0;
constexpr int kAgenda = 1;
constexpr int kTaskPad = 2;
constexpr int kCount = 3;
constexpr UINT kFirstControlId = 709;
} // namespace supportpart

class QRVN_UIEXTENSIONS_EXPORT ISupportBarManager {
public:
    virtual ~ISupportBarManager() = default;
    virtual BOOL Create(CFrameWndEx* frame) = 0;
    virtual BOOL Exists() const = 0;
    virtual BOOL IsPaneVisible() const = 0;
    virtual int GetPaneWidth() const = 0;
    virtual void GetMinSize(CSize& size) const = 0;
    virtual void GetPaneRect(CRect& rect) const = 0;
    // Shows or hides the whole pane; userRequest when the user asked (F4).
    virtual void RecalcLayout(BOOL show, BOOL flag, BOOL userRequest) = 0;
    // Narrows the pane by that many pixels, not below its minimum width.
    virtual void ShrinkBy(int width) = 0;
    virtual void OnMainWndSize() = 0;
    virtual void SetDefaultLayout() = 0;
    virtual void SaveState() = 0;
    virtual void LoadState(const RECT& freeClient) = 0;
    virtual void Reload(BOOL connected, CDbManager* db, int reason) = 0;
    virtual void RedrawBars() = 0;
    virtual void OnSysColorChange() = 0;
    // The clock moved on to a new day: the date navigator renews its today mark, the agenda and the
    // TaskPad their captions and, with a session, their items from today.
    virtual void RefreshToday() {}
    // A new minute while the agenda part is shown: it moves its time line and lets ended items go.
    virtual void OnAgendaMinute() {}
    // The program's item-change broadcast: the date navigator, agenda and TaskPad show the changed items.
    virtual void OnItemsChanged(CUpdateObjectsParams& notice) {}
    // After the pane's customization: whether anything changed, and the customization's result for the
    // date navigator and for the pads.
    virtual void ReloadBars(BOOL changed, int navigatorResult, int padsResult) {}
    // The options changed: the date navigator lays its months out again; the agenda and the TaskPad
    // read their settings again.
    virtual void RecalcNavigatorLayout() {}
    virtual void ReloadPadSettings() {}
    // Every calendar view load ends here: the date navigator shows the view's range (and reads its
    // marks again when the request asks).
    virtual void ReloadDatePicker(const CReloadDatePickerParams& request) {}
    // Items moved between folders and announced to nobody: the agenda (supportpart::kAgenda) or the
    // TaskPad (kTaskPad) reads its items again from today, in its own transaction.
    virtual void ReloadPadItems(int part) {}

    // The parts (supportpart::).
    virtual BOOL IsPartShown(int part) const = 0;
    // Shows a part at the pane's splitter (reloading the agenda and TaskPad from today) or hides it;
    // hiding the last shown part hides the pane.
    virtual void ShowPart(int part, BOOL show) = 0;
    virtual int GetPartMinHeight(int part) const = 0;
    // The part's window (focus cycling); null while it does not exist.
    virtual CWnd* GetPartWnd(int part) = 0;
};
