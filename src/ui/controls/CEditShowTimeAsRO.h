// CEditShowTimeAsRO: the read-only show-time-as field: a swatch of the state's colour (the hatch for
// "tentative") before the state's name.
#pragma once

#include "ui/controls/CEditRO.h"

class QRVN_UICONTROLS_EXPORT CEditShowTimeAsRO : public CEditRO {
    DECLARE_DYNAMIC(CEditShowTimeAsRO)
public:
    CEditShowTimeAsRO() = default;

    void SetShowTimeAs(int value);
    int GetShowTimeAs() const { return m_showTimeAs; }
    // The swatch's rectangle in the client area.
    RECT SwatchRect() const;

protected:
    bool PaintsContent() const override { return true; }
    void PaintContent(HDC dc) override;

private:

    int m_showTimeAs = 0;
};
