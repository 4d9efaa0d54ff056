// CColorPickersSheet: a top-level window with a folder colour combo (offering "None") in the flat
// manager's theme. The journeys drive it display-less and read the colours it holds and what its owner
// heard.
#pragma once

#include "framework/CWnd.h"
#include "ui/controls/CColorPickerComboBox.h"

class CVLMFCVisualManagerFlat;

class CColorPickersSheet : public CWnd {
public:
    static constexpr UINT kComboId = 31;

    // At the screen position (device pixels), shown at once; makes the flat visual manager when none
    // is active.
    CColorPickersSheet(int dpi, POINT origin);
    ~CColorPickersSheet() override;

    CColorPickerComboBox m_combo;
    int m_comboNotes = 0; // notifications the owner heard from the combo, focus changes aside

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CVLMFCVisualManagerFlat* m_manager = nullptr;
    bool m_ownsManager = false;
    HFONT m_font = nullptr;
};
