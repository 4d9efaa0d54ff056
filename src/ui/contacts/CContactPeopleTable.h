// CContactPeopleTable: the contacts view's "Simple" list (view kind 62, profile section
// "Contacts\Simple", control id 734): one row per person spanning the client width, without a header:
// a round picture (the contact's photo, or the upper-cased first letter of its "file as" name on the
// contact's colour), the "file as" name in bold, then the work e-mail, the work phone and "job title,
// company" in columns of at least 175 pixels (at 96 DPI) while there is room. Sorted by "File As" and
// "Company" unless the user chose otherwise. Rows are max(38, text) + 12 pixels high.
//
// Settings of its section: "CPB" (colour the circle with the contact's colour, default 1), "LSM" (the
// light selection look, default 1) and "LRP" (the circle's font face; 14 points, bold).
#pragma once

#include "ui/contacts/CContactTable.h"
#include "ui/contacts/LibraryExport.h"

class QRVN_UICONTACTS_EXPORT CContactPeopleTable : public CContactTable {
public:
    static constexpr int kViewKind = 62;

    CContactPeopleTable();
    ~CContactPeopleTable() override;

    BOOL IsPeopleTable() override { return TRUE; }
    CBaseTable* AsPeopleTable() override { return this; }
    BOOL IsReportTable() override { return FALSE; }
    CBaseTable* AsReportTable() override { return nullptr; }

    void CalcRowMetrics(HDC dc) override;
    void UpdateColors() override;
    void LoadSettings(int loadColumns) override;
    void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;
    void GetColumnFieldIds(CUIntArray& ids) override;
    void GetColumnLayout(CDisplayingColumnInfoArray& layout) override;

    // The width of each text column for a text area of the width: max(175 scaled, (width - 36) / 4).
    static int TextColumnWidth(int textWidth, int dpi);
    int GetCircleSize() const { return m_nCircle; }
    bool ColorsCircles() const { return m_bColorCircle; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The rows span the client width.
    void SpanClientWidth();
    // The texts of a row in their columns, each only while room remains.
    void DrawTexts(HDC dc, const CBaseVisualItem* item, RECT area, COLORREF text);

    CFont m_circleFont;
    int m_nCircleFontHeight = 0;
    bool m_bColorCircle = true;
    int m_nCircle = 38;
    int m_nCircleLeft = 12;
    int m_nCircleTop = 6;
    int m_nMargin = 6;
    int m_nGap = 12;
    int m_nDpi = 96;
    COLORREF m_clrPictureFill = 0;
    COLORREF m_clrLetter = 0;
};
