// COleDropTargetImpl: what a window that takes drops answers, called by its COleDropTargetObject.
// The scroll code is 16 bits: the low byte a horizontal scroll-bar code, the high byte a vertical one;
// 0xFFFF: the point is in no scroll zone.
#pragma once

#include "framework/OleDragDrop.h"
#include "ui/controls/LibraryExport.h"

constexpr WORD kNoDragScroll = 0xFFFF;

class QRVN_UICONTROLS_EXPORT COleDropTargetImpl {
public:
    virtual ~COleDropTargetImpl() = default;
    virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) = 0;
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) = 0;
    // DROPEFFECT_SCROLL with the code set while the point is in a scroll zone, with the effect a drop
    // there has (none: a move).
    virtual DROPEFFECT OnDragScroll(DWORD keyState, CPoint point, WORD* scrollCode) = 0;
    virtual void OnDragLeave() = 0;
    virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT defaultEffect, DROPEFFECT allowed, CPoint point) = 0;
    virtual int OnDragScrollStep(WORD scrollCode) = 0;
    virtual BOOL PrepareDrag() = 0;
    virtual void OnGiveFeedback(DROPEFFECT effect) = 0;
};
