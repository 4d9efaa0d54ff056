// ISupportPad: a window the support pane hosts in one of its three places (supportpart::): the date
// navigator, the agenda and the TaskPad. The libraries that build them register a maker at the program's
// start; the pane makes each pad as its own child, gives it its rectangle and passes on the database,
// the clock and the item changes. A place without a maker stays empty and takes no room.
#pragma once

#include "platform/window/WindowTypes.h"
#include "ui/extensions/LibraryExport.h"

#include <functional>
#include <memory>

class CDbManager;
class CReloadDatePickerParams;
class CUpdateObjectsParams;
class CWnd;

class QRVN_UIEXTENSIONS_EXPORT ISupportPad {
public:
    virtual ~ISupportPad() = default;
    // Makes the pad's window as a visible child of the pane with the control id.
    virtual BOOL Create(CWnd* parent, UINT id) = 0;
    virtual CWnd* GetWnd() = 0;
    // The least height the pad is of use at; the pane hides it for lack of room below it.
    virtual int GetMinHeight() const { return 90; }
    // The least width the pad shows its contents whole at (0: any); the pane is no narrower.
    virtual int GetMinWidth() const { return 0; }
    // The height of whole rows for a proposed height (the date navigator's months); the proposal
    // itself for a pad without rows of its own.
    virtual int FitHeight(int proposed) const { return proposed; }
    // How far the pad grows or shrinks at a time when its lower edge is dragged (a row of months);
    // 0 for any height.
    virtual int GetStepHeight() const { return 0; }
    // The database opened, closed or changed (the main window's reason codes).
    virtual void Reload(BOOL connected, CDbManager* db, int reason) {}
    virtual void OnItemsChanged(CUpdateObjectsParams& notice) {}
    // A new day began.
    virtual void RefreshToday() {}
    // A new minute while the pad is shown (the agenda moves its time line).
    virtual void OnMinute() {}
    // Items moved between folders behind the broadcast: read them again from today.
    virtual void ReloadItems() {}
    // A calendar view loaded a range: the date navigator shows it.
    virtual void ReloadDatePicker(const CReloadDatePickerParams& request) {}
    // The options changed (first day of the week, colours ...): the pad reads its settings again and
    // draws anew. Nothing here.
    virtual void ReloadSettings() {}
};

using SupportPadMaker = std::function<std::unique_ptr<ISupportPad>()>;

// The maker of a place (supportpart::kDateNavigator .. kTaskPad); an empty maker removes it.
QRVN_UIEXTENSIONS_EXPORT void SetSupportPadMaker(int part, SupportPadMaker maker);
// Whether the place has a maker.
QRVN_UIEXTENSIONS_EXPORT bool HasSupportPadMaker(int part);
// A new pad of the place; null without a maker.
QRVN_UIEXTENSIONS_EXPORT std::unique_ptr<ISupportPad> MakeSupportPad(int part);
