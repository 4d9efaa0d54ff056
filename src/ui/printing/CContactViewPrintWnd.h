// CContactViewPrintWnd and CContactTablePrint: the card style (9). Contacts print as business cards in
// two columns a page under index letters ("A", "B", "123" for a digit, "..." for an empty title): a
// grey title bar with the contact's title, then label and value lines. Cards flow down the first
// column, then the second, then onto the next page; a card cut at a column's end goes on at the top
// of the next column or page with " (cont'd)" after its title.
#pragma once

#include "ui/printing/LibraryExport.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"

#include <vector>

class CContactObj;

class QRVN_UIPRINTING_EXPORT CContactTablePrint : public CBaseTable {
public:
    struct CardLine {
        CString label;
        CString value;
    };
    // Continuation inside a card: 0 none (the card from its start), 517 the card restarts at its
    // title, else the index of the line + 1 the card goes on at.
    static constexpr int kRestartAtTitle = 517;

    CContactTablePrint();
    BOOL IsPrintTable() override { return TRUE; }
    int PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& job) override;

    // The index letter of a title: its first letter in capitals, "123" for a digit, "..." otherwise.
    static CString IndexLetter(const CString& title);
    static CString CardTitle(const CContactObj& contact);
    static std::vector<CardLine> CardLines(const CContactObj& contact);

    int m_nColumns = 2;
    CString m_currentLetter;

private:
    // Prints the card from the line `from` into the column from y down; false when it was cut (from
    // then holds where it goes on).
    bool PrintCard(HDC dc, const CContactObj& contact, const RECT& column, int& y, int& from, bool topOfColumn,
                   CPrintInfoVL& job);
};

class QRVN_UIPRINTING_EXPORT CContactViewPrintWnd : public CBaseViewWnd {
public:
    CContactViewPrintWnd();
    BOOL IsPrintView() override { return TRUE; }
    CBaseTable* GetActiveTable() override { return nullptr; }
    int PreparePrintJob(CPrintInfoVL& job) override;
    void LoadPrintItems(CPrintInfoVL& job) override;
    int CountPrintPages(HDC dc, CPrintInfoVL& job, const RECT& body) override;
    int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& job) override;

    CContactTablePrint m_table;
};
