// CHeaderCtrlEx: the column header of every list table. Text columns show their title and, on a sorting
// column, a sort arrow (the HDF_SORTUP / HDF_SORTDOWN bits carry the direction); image columns show
// a small monochrome glyph of the shared glyph strips and keep a fixed width (no resizing from their
// divider). With flat drawing on, the control paints itself in the visual manager's header colours.
// Each item's lParam holds its column's field id (the low 16 bits for an image column, whose high 16
// bits are its glyph index). Hovering an item offers the tooltip "Sort by: <title>".
#pragma once

#include "controls/CHeaderCtrl.h"
#include "draw/CGdiObject.h"
#include "ui/controls/LibraryExport.h"
#include "ui/controls/SortingColumns.h"

#include <vector>

class QRVN_UICONTROLS_EXPORT CHeaderCtrlEx : public CHeaderCtrl {
    DECLARE_DYNAMIC(CHeaderCtrlEx)
public:
    CHeaderCtrlEx();

    // A column's field and sort direction: {low 16 bits of lParam, -1} for an image column; {lParam,
    // 1024, 512 or 0} for a text column; {0, 0} when the item cannot be read.
    struct ColumnSortInfo {
        UINT fieldId;
        int direction;
    };

    // Takes the table's font (and a bold copy with "List"/"HSB" on) and the glyph size 14 x 11,
    // 18 x 15 or 25 x 20 (anything else: 14 x 11); every image column takes the image column width.
    // Returns the sum of the item widths.
    int SetFontAndImages(HFONT font, int imageWidth, int imageHeight);
    // Flat drawing on or off, with the visual manager's header colours.
    void SetVisualManagerColors(BOOL flat);
    ColumnSortInfo GetColumnSortInfo(int index) const;
    // Each text column whose field is in the list gets the list's direction as its only sort bits; all
    // other items lose theirs.
    void SetSortMarks(const std::vector<CSortingColumnInfo>& columns);
    // The field of the column (in display order) whose left < x <= right, or -1.
    int FieldIdAtX(int x) const;
    // The tooltip of the point: the item's id (index + 1) and rectangle, or -1 over no item.
    int ToolHitTest(POINT point, RECT& rect) const;
    // "Sort by: <title>" for the tool id.
    CString GetToolTipText(int id) const;

    // Width of every image column: max(16 pixels at the screen's DPI, image width) + 5.
    int GetImageColumnWidth() const { return m_nImageColumnWidth; }
    int GetImageWidth() const { return m_nImageWidth; }
    int GetImageHeight() const { return m_nImageHeight; }
    BOOL IsFlat() const { return m_bFlat; }

    BOOL m_bThemed;
    BOOL m_bFlat = FALSE;
    BOOL m_bItemLines = FALSE;
    BOOL m_bInContextMenu = FALSE;
    BOOL m_bButtonDown = FALSE;
    COLORREF m_clrDivider = 0;
    COLORREF m_clrPressed = 0;
    COLORREF m_clrHot = 0;
    COLORREF m_clrBackground = 0xFFFFFF;
    COLORREF m_clrText = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PaintFlat(HDC dc);
    void DrawFlatItem(HDC dc, int index, const RECT& rect, bool pressed, bool hot);
    // Whether the item is an image column.
    bool IsImageColumn(int index) const;
    int HitTestPoint(POINT point, UINT* flags) const;

    int m_nImageColumnWidth;
    int m_nImageWidth = 14;
    int m_nImageHeight = 11;
    CFont m_boldFont;
};

// The glyph of our flat strips (src/ui/common/resources/images) that draws a column image or cell glyph
// number of the tables (image 2 the reminder bell, 9 the lock, 14 to 17 the priorities ...).
QRVN_UICONTROLS_EXPORT int FlatGlyphOfImage(int image);

// The one-pixel sort arrow of a header item: five lines 1..9 pixels long (ascending: the short one on
// top) around x + 4, vertically centred in the item (descending one pixel lower); nothing when fewer
// than 9 pixels remain to the item's right edge. Returns the width it took (9, or 0).
QRVN_UICONTROLS_EXPORT int DrawHeaderSortArrow(HDC dc, int x, const RECT& item, bool ascending, COLORREF color);
// The width a header item needs to show its title whole when its column is the sorted one (the title in
// bold, the gap and the sort arrow), measured in the font the header uses.
QRVN_UICONTROLS_EXPORT int SortedHeaderTitleWidth(HDC dc, HFONT font, const CString& title);
