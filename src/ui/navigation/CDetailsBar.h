// CDetailsBar: the preview pane (control id 707): a read-only summary of the selected item in the
// details dialog of its kind and of the pane's side (at the right of the list or below it). The pane
// keeps the size the list beside it is to keep, not its own: the list's width when the pane is at the
// right, its height when at the bottom, stored per section as "PCS" with "DB" (shown) and "DBL" (at the
// right). The main window, the search window and the reminder window own one each.
#pragma once

#include "items/CFolderInfo.h"
#include "platform/dates/Clock.h"
#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/navigation/CDetailsBaseDlgBar.h"
#include "ui/navigation/LibraryExport.h"

#include <memory>

class CDetailsBar;

class QRVN_UINAVIGATION_EXPORT CDetailsPane : public CVLDockablePane {
public:
    explicit CDetailsPane(CDetailsBar& owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDetailsBar& m_owner;
};

// Which frame the pane lives in: its minimum list sizes and whether it may sit at the right.
namespace detailsframe {
constexpr int kMain = 0;
constexpr int kSearch = 1;
constexpr int kReminders = 2;
} // namespace detailsframe

class QRVN_UINAVIGATION_EXPORT CDetailsBar : public IDetailsBar {
public:
    static constexpr int kMinWidth = 120;
    static constexpr int kMinHeight = 60;

    explicit CDetailsBar(int frameKind = detailsframe::kMain);
    ~CDetailsBar() override;

    BOOL Create(CFrameWndEx* frame, const RECT& rect, UINT id) override;
    CDockablePane* GetPane() override { return &m_pane; }
    int GetDockSide() const override { return m_atBottom ? previewside::kBottom : previewside::kRight; }
    void SetDockSide(int side) override;
    int GetCanvasWidth() const override { return m_viewWidth; }
    void SetCanvasWidth(int width) override { m_viewWidth = width; }
    int GetCanvasHeight() const override { return m_viewHeight; }
    void SetCanvasHeight(int height) override { m_viewHeight = height; }

    void ShowItemDetails(const CBaseObj* item) override { ShowItemDetails(item, COleDateTime(), FALSE); }
    // Shows the item (an occurrence on the date when occurrence is set); null hides the dialog.
    void ShowItemDetails(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL occurrence);
    BOOL IsShowing() const override { return m_shownUid != 0; }
    // Whether the pane shows this item in this version (and, for an event, this occurrence).
    BOOL IsShowing(const CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrence) const;
    void SaveState(const CString& profileKey) override;
    void LoadState(const CString& profileKey) override;
    BOOL GetShownOnLoad() const override { return m_savedVisible; }

    // The smallest list width and height beside the pane in this frame.
    int GetMinViewWidth() const;
    int GetMinViewHeight() const;
    // The dialog of an item kind for a side; 0 for kinds without one.
    static UINT TemplateFor(int kind, BOOL atBottom, int frameKind);

    // Sizes the hosted dialog to the pane's client area (less the pane's lines).
    void LayoutDialog(int width, int height);
    void Paint(CDC& dc);
    CDetailsBaseDlgBar* GetDialog() const { return m_dialog.get(); }
    UINT GetDialogTemplate() const { return m_template; }

private:
    int m_frameKind;
    BOOL m_atBottom = FALSE;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    UINT m_template = 0;
    std::unique_ptr<CDetailsBaseDlgBar> m_dialog;
    int m_shownUid = 0;
    BOOL m_occurrence = FALSE;
    COleDateTime m_occurrenceDate;
    FILETIME m_lastChange{};
    BOOL m_savedVisible = FALSE;
    CDetailsPane m_pane;
};
