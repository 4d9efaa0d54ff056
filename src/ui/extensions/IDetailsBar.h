// IDetailsBar: the preview pane (control id 707), docked at the right or the bottom. It keeps the
// canvas size remembered for each side (width at the right, height at the bottom) and stores its
// state per section ("DB" shown, "DBL" at the right, "PCS" the canvas size).
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/WindowTypes.h"
#include "ui/extensions/LibraryExport.h"

class CBaseObj;
class CDockablePane;
class CFrameWndEx;

namespace previewside {
constexpr int kRight = 0;
constexpr int kBottom = 1;
} // namespace previewside

class QRVN_UIEXTENSIONS_EXPORT IDetailsBar {
public:
    static constexpr UINT kControlId = 707;

    virtual ~IDetailsBar() = default;
    virtual BOOL Create(CFrameWndEx* frame, const RECT& rect, UINT id) = 0;
    virtual CDockablePane* GetPane() = 0;

    virtual int GetDockSide() const = 0;
    virtual void SetDockSide(int side) = 0;
    virtual int GetCanvasWidth() const = 0;
    virtual void SetCanvasWidth(int width) = 0;
    virtual int GetCanvasHeight() const = 0;
    virtual void SetCanvasHeight(int height) = 0;

    // The item to show; null shows none.
    virtual void ShowItemDetails(const CBaseObj* item) = 0;
    virtual BOOL IsShowing() const = 0;
    // The item as one occurrence of its series when the flag is set (the date names it).
    virtual void ShowItemOccurrence(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence)
    {
        ShowItemDetails(item);
    }
    // Whether the pane shows that item already: the same uid and last change, and for an event the
    // same occurrence.
    virtual BOOL IsShowingItem(const CBaseObj& item, const COleDateTime& occurrenceDate, BOOL isOccurrence) const
    {
        return FALSE;
    }
    // Writes and reads "DB", "DBL" and "PCS" under the section's profile key.
    virtual void SaveState(const CString& profileKey) = 0;
    virtual void LoadState(const CString& profileKey) = 0;
    // The visibility read by LoadState, restored when the database opens.
    virtual BOOL GetShownOnLoad() const = 0;
};
