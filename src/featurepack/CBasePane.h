// CBasePane: the base of the framework's bars (tool bars, menu bars, the ribbon, status bars, pane
// dividers, docking panes) as the visual manager sees them when it fills and separates them, and as
// the frame's docking lays them out. A bar used as a control of a dialog keeps the framework's look.
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/CWnd.h"

// The sides a pane may dock to (the framework's bar alignment bits).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;

class CPaneDivider;

class QRVN_FEATUREPACK_EXPORT CBasePane : public CWnd {
    DECLARE_DYNAMIC(CBasePane)
public:
    CBasePane() = default;

    BOOL IsDialogControl() const { return m_bIsDlgControl; }
    void SetDialogControl(BOOL on) { m_bIsDlgControl = on; }

    // Docking. The program's panes never float; a pane answers FALSE here when it may not either.
    virtual BOOL CanFloat() const { return TRUE; }
    // The smallest size the docking layout and the dividers leave the pane.
    virtual void GetMinSize(CSize& size) const { size = m_sizeMin; }
    void SetMinSize(const CSize& size) { m_sizeMin = size; }
    // The side the pane is docked to (a CBRS_ALIGN_ bit), 0 while not docked.
    DWORD GetCurrentAlignment() const { return m_dwAlignment; }
    void SetCurrentAlignment(DWORD alignment) { m_dwAlignment = alignment; }
    // The divider between the pane's strip of docked panes and the frame's client area; null while
    // the pane is not docked.
    CPaneDivider* GetDefaultPaneDivider() const { return m_pDefaultDivider; }
    void SetDefaultPaneDivider(CPaneDivider* divider) { m_pDefaultDivider = divider; }

protected:
    BOOL m_bIsDlgControl = FALSE;
    CSize m_sizeMin{1, 1};
    DWORD m_dwAlignment = 0;
    CPaneDivider* m_pDefaultDivider = nullptr;
};
