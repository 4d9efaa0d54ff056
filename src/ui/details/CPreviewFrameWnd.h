// CPreviewFrameWnd: a top-level docking frame whose client is a canvas with the preview pane
// (CDetailsBar) docked beside it, at the right or at the bottom. The canvas keeps its minimum beside
// the pane: a pane without room is refused with a warning, and as the window narrows the pane gives way
// down to its own minimum, then hides, coming back as the window grows. The frame keeps its normal
// rectangle while minimised or maximised and stores it with the pane's state ("DB", "DBL", "PCS") in
// its profile section. The advanced search window and the reminder window are such frames.
#pragma once

#include "featurepack/CFrameWndEx.h"
#include "ui/details/LibraryExport.h"

#include <memory>
#include <optional>

class CDetailsBar;
class CItemObjMan;
struct StoredWindowPlacement;

class QRVN_UIDETAILS_EXPORT CPreviewFrameWnd : public CFrameWndEx {
public:
    explicit CPreviewFrameWnd(const char16_t* section);
    ~CPreviewFrameWnd() override;

    CDetailsBar* GetPreviewBar() { return m_preview.get(); }
    // The preview pane: shown at a side (previewside::kRight, kBottom) unless the canvas would keep
    // less than its minimum beside the pane's minimum (then the warning, unless quiet, and FALSE);
    // hidden; the toggle keeps the side.
    BOOL ShowPreview(int side, BOOL quiet = FALSE);
    void HidePreview();
    void TogglePreview();
    BOOL IsPreviewVisible() const;
    int GetPreviewSide() const;
    // The least the canvas keeps beside the pane.
    virtual SIZE GetMinCanvas() const = 0;
    // The canvas's room beside the pane's minimum: client size less the canvas minimum and the divider.
    SIZE GetCanvasRoom() const;
    // The pane's own minimum.
    SIZE PreviewMinimum() const;

    void RecalcLayout() override;

protected:
    // Makes the pane (hidden) once the canvas exists; the pane shows items of the manager's database.
    BOOL CreatePreviewPane(CItemObjMan* items);
    // The window the pane docks beside.
    virtual CWnd* GetPreviewCanvas() = 0;
    // The pane was shown or came back as the window grew: it is filled again.
    virtual void OnPreviewShown() {}

    // The stored placement of "Item0" when it is whole and lies on a monitor.
    std::optional<StoredWindowPlacement> ReadPlacement() const;
    // Moves the window to the placement's normal rectangle, shown as stored (minimised restores normal
    // or maximised) unless hidden is asked.
    void ApplyPlacement(const StoredWindowPlacement& placement, BOOL show);
    // The pane as it was stored: shown or not, its side (always the bottom with bottomOnly) and the
    // canvas size beside it.
    void RestorePreviewState(BOOL bottomOnly);
    // Writes the placement ("Item0", the normal rectangle however the window is shown) and the pane.
    void SavePlacement();
    void TrackNormalRect();
    // Keeps the canvas its minimum as the window shrinks (see above).
    void FitPreviewPane(int width, int height);
    void FocusCanvasIfInPreview();
    void RememberCanvasSize();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const char16_t* m_section;
    std::unique_ptr<CDetailsBar> m_preview;
    int m_minTrackWidth = 0;
    int m_minTrackHeight = 0;
    RECT m_normalRect{};
    BOOL m_restoreMaximized = FALSE;

private:
    BOOL m_ownLayout = FALSE;
    // The pane hidden because the window got too small: it comes back as the window grows.
    BOOL m_hiddenByFit = FALSE;
    // The extent the pane had (width at the right, height at the bottom) before the window squeezed it.
    int m_wantedExtent = 0;
};
