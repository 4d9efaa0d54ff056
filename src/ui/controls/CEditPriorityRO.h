// CEditPriorityRO: the read-only priority field: the priority's mark before its name.
#pragma once

#include "ui/controls/CEditRO.h"

class QRVN_UICONTROLS_EXPORT CEditPriorityRO : public CEditRO {
    DECLARE_DYNAMIC(CEditPriorityRO)
public:
    CEditPriorityRO() = default;

    // 1 (urgent) to 5 (lowest); other values show no mark.
    void SetPriority(int priority);
    int GetPriority() const { return m_priority; }
    // The mark's cell in the client area.
    RECT MarkRect() const;

protected:
    bool PaintsContent() const override { return true; }
    void PaintContent(HDC dc) override;

private:

    int m_priority = 0;
};
