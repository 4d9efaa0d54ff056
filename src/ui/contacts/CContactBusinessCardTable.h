// CContactBusinessCardTable: the contacts view's business cards (view kind 61, profile section
// "Contacts\BCard", control id 733): the contacts as cards in a grid filling the window from left to
// right and top to bottom, scrolled by whole rows of cards. A card shows the contact's circle (its
// photo, or the upper-cased first letter of its "file as" name on its colour), the "file as" name in
// bold, the full name, company, job title, work phone and work e-mail (an empty one a blank line, so
// every line keeps its place), and below them its category colours (never in a Google folder).
//
// Metrics at 96 DPI, scaled: the circle 52 x 52 at 10, 10; 12 pixels before and above each card and at
// the window's right; card height H = 7.5 table lines + 2/3 of a bold line + 24, width H x 253 / 150.
// The columns grow past what the width without the scroll bar holds only when all cards then fit.
//
// Settings of its section: "CPB" (colour circles with the contact's colour, default 1), "LSM" (the
// light selection look, default 0) and "LR" (the circle's font face; 28 points, bold).
#pragma once

#include "ui/contacts/CContactTable.h"
#include "ui/contacts/LibraryExport.h"

class QRVN_UICONTACTS_EXPORT CContactBusinessCardTable : public CContactTable {
public:
    static constexpr int kViewKind = 61;

    CContactBusinessCardTable();
    ~CContactBusinessCardTable() override;

    BOOL IsBusinessCardTable() override { return TRUE; }
    CBaseTable* AsBusinessCardTable() override { return this; }
    BOOL IsReportTable() override { return FALSE; }
    CBaseTable* AsReportTable() override { return nullptr; }

    void Layout(HDC dc) override;
    BOOL GetVisualItemRect(const CBaseVisualItem* item, RECT& rect) override;
    int HitTestItem(CPoint point) override;
    void CalcRowMetrics(HDC dc) override;
    void UpdateColors() override;
    void LoadSettings(int loadColumns) override;
    void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;
    void MoveFocusByKey(UINT key) override;
    int GetRowCount() override { return m_nRows; }
    int GetVisibleRowCount() override;
    void GetColumnFieldIds(CUIntArray& ids) override;
    void GetColumnLayout(CDisplayingColumnInfoArray& layout) override;

    // The columns of cards for a usable width (the client less the right margin) and card width; at
    // least 1. With a shown scroll bar the width it takes counts as usable while all cards then fit.
    static int ColumnsFor(int usableWidth, int cardWidth, int scrollBarWidth, int clientHeight, int cardHeight,
                          int cards);
    int GetColumnCount() const { return m_nColumns; }
    SIZE GetCardSize() const { return SIZE{m_nCardWidth, m_nCardHeight}; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The six text lines of a card from its top left, each cut to the right edge.
    void DrawLines(HDC dc, const CBaseVisualItem* item, const RECT& card, COLORREF text, int& bottom);
    void DrawCategorySquares(HDC dc, const CBaseVisualItem* item, const RECT& card, int top);
    bool InGoogleFolder(const CBaseVisualItem* item) const;

    CFont m_circleFont;
    int m_nCircleFontHeight = 0;
    bool m_bColorCircle = true;
    int m_nDpi = 96;
    int m_nCardWidth = 253;
    int m_nCardHeight = 150;
    int m_nLine = 16;
    int m_nBoldLine = 16;
    int m_nSquare = 9;
    int m_nFrame = 2;
    int m_nColumns = 1;
    int m_nRows = 1;
    COLORREF m_clrCard = 0;
    COLORREF m_clrCardText = 0;
    COLORREF m_clrCardFrame = 0;
    COLORREF m_clrPictureFill = 0;
    COLORREF m_clrLetter = 0;
    COLORREF m_clrLink = 0;
};
