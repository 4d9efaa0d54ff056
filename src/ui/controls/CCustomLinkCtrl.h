// CCustomLinkCtrl: a link control of the editor bars and detail panes that erases its background in the
// owner's colour while the visual manager's control colour set is in force; otherwise the standard
// link control.
#pragma once

#include "controls/CLinkCtrl.h"
#include "framework/MessageMap.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;

class QRVN_UICONTROLS_EXPORT CCustomLinkCtrl : public CLinkCtrl {
    DECLARE_DYNAMIC(CCustomLinkCtrl)
public:
    CCustomLinkCtrl() = default;

    virtual void SetColors(const ControlColorSet* colors, COLORREF background);

protected:
    BOOL OnEraseBkgnd(CDC* dc);

    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_clrBackground = COLORREF(-1);
    const ControlColorSet* m_pColors = nullptr;
};
