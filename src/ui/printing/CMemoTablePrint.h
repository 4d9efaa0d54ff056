// CMemoTablePrint: the table printer of the memo style. It draws no table: each page holds one item
// as a labelled memo (its folder, a heavy rule, its title, its fields as rows, its notes), and an item
// that does not fit goes on where it stopped on the next page: at the row that did not fit, or inside a
// row's value or the notes (printed with their formatting) at the character reached, so a value taller than a page runs over as many
// pages as it needs.
#pragma once

#include "ui/printing/CPrintNotesText.h"
#include "ui/printing/LibraryExport.h"
#include "ui/tables/CBaseTable.h"

#include <vector>

class CBaseObj;
class CCategoryMan;
class CPrintInfoVL;

class QRVN_UIPRINTING_EXPORT CMemoTablePrint : public CBaseTable {
public:
    // One labelled row of a memo: its group (an empty line goes before a group's first row), label
    // and value. Group 0 is the title; the notes are the last row, with the code 19 and no label.
    struct MemoRow {
        int code;
        int group;
        CString label;
        CString value;
    };
    static constexpr int kTitleCode = 15;
    static constexpr int kNotesCode = 19;

    CMemoTablePrint();
    BOOL IsPrintTable() override { return TRUE; }
    int PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& job) override;

    // The rows of an item as the memo prints them (values empty rows left out).
    static std::vector<MemoRow> BuildRows(const CBaseObj& item, const CCategoryMan* categories);
    // The item block from row index `row` (character position `position` inside it) into the area;
    // row and position move to where the next page goes on (row == rows.size() when done). The
    // height used.
    int PrintMemo(HDC dc, const RECT& area, CPrintInfoVL& job, const CBaseObj& item, int& row, int& position);

private:
    CPrintNotesText m_notes; // the notes with their formatting; positions count its characters
};
