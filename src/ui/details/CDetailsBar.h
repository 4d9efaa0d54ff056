// CDetailsBar: the preview pane. It shows the selected item read-only in the details dialog of the
// item's kind and of the pane's side (wide templates below the list, narrow ones at its right), made
// when the kind or side changes and refilled for every item shown. It remembers what it shows (uid,
// last change, occurrence) so a view can skip a refresh, and keeps its visibility, side and the size
// of the view beside it in the section's profile ("DB", "DBL", "PCS").
#pragma once

#include "items/CBaseObj.h"
#include "ui/details/CDetailsBaseDlgBar.h"
#include "ui/details/LibraryExport.h"
#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/IDetailsBar.h"

#include <memory>

class CItemObjMan;

class QRVN_UIDETAILS_EXPORT CDetailsPane : public CVLDockablePane {
public:
    class CDetailsBar* m_owner = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class QRVN_UIDETAILS_EXPORT CDetailsBar : public IDetailsBar {
public:
    // The pane's least size in pixels at 96 DPI; the pane keeps it at the screen's DPI.
    static constexpr int kMinWidth = 120;
    static constexpr int kMinHeight = 60;

    // The item manager gives the categories, folders and field names of the open database (null: the
    // fields stay empty).
    explicit CDetailsBar(CItemObjMan* items = nullptr) : m_items(items) { m_pane.m_owner = this; }
    ~CDetailsBar() override;

    BOOL Create(CFrameWndEx* frame, const RECT& rect, UINT id) override;
    CDockablePane* GetPane() override { return &m_pane; }
    int GetDockSide() const override { return m_side; }
    void SetDockSide(int side) override { m_side = side; }
    int GetCanvasWidth() const override { return m_canvasWidth; }
    void SetCanvasWidth(int width) override { m_canvasWidth = width; }
    int GetCanvasHeight() const override { return m_canvasHeight; }
    void SetCanvasHeight(int height) override { m_canvasHeight = height; }
    void ShowItemDetails(const CBaseObj* item) override { ShowItemOccurrence(item, COleDateTime(), FALSE); }
    BOOL IsShowing() const override { return m_shownUid != 0; }
    void ShowItemOccurrence(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence) override;
    BOOL IsShowingItem(const CBaseObj& item, const COleDateTime& occurrenceDate, BOOL isOccurrence) const override;
    void SaveState(const CString& profileKey) override;
    void LoadState(const CString& profileKey) override;
    BOOL GetShownOnLoad() const override { return m_shownOnLoad; }

    // Keeps the one dialog given for the pane whatever it shows (the reminder window's details): made in
    // the pane now, shown and laid out with it; the window fills it itself.
    BOOL HostDialog(std::unique_ptr<CDetailsBaseDlgBar> dialog, UINT templateId);

    // The pane's least width: that of the widest narrow details dialog at its first size (at least
    // kMinWidth at the screen's DPI).
    static int NarrowMinimumWidth();
    // The template of the kind on the side (0: the kind has no details dialog).
    static UINT ChooseTemplate(int kind, BOOL atBottom);
    // Sizes the hosted dialog to the pane's client area (a pixel in at the sides at the bottom, at the
    // right edge at the right).
    void LayoutDialog(int width, int height);
    CDetailsBaseDlgBar* GetDialog() const { return m_dialog.get(); }
    UINT GetTemplate() const { return m_template; }

private:
    std::unique_ptr<CDetailsBaseDlgBar> MakeDialog(UINT templateId) const;
    void DestroyDialog();

    CItemObjMan* m_items = nullptr;
    CDetailsPane m_pane;
    int m_side = previewside::kRight;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    UINT m_template = 0;
    std::unique_ptr<CDetailsBaseDlgBar> m_dialog;
    int m_shownUid = 0;
    int m_shownKind = 0;
    BOOL m_occurrence = FALSE;
    COleDateTime m_occurrenceDate;
    FILETIME m_lastChange{};
    BOOL m_shownOnLoad = FALSE;
    // The hosted dialog stays whatever item is shown or none.
    BOOL m_hosted = FALSE;
};
