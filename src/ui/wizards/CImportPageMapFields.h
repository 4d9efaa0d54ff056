// CImportPageMapFields: the column mapping of a CSV import (131): a line per column of the file with
// its header (or "FIELD n"), the field it fills and the second record's value; the mapping proposed
// from the program's field names, then from Outlook's headers. A line is imported while its box is
// checked; checking a line without a field opens Change Mapping instead. Finish checks the required
// fields and the sample dates and times, stores the mapping, the date order ("ILDF") and the path.
#pragma once

#include "controls/CListCtrl.h"
#include "ui/wizards/CWizardPage.h"

#include <vector>

class CFileCSV;
class CImportSheet;

class QRVN_UIWIZARDS_EXPORT CImportPageMapFields : public CWizardPage {
public:
    static constexpr int kList = 1004;
    static constexpr int kFirstLineNames = 1005;
    static constexpr int kDateOrder = 1009;
    static constexpr int kChangeMapping = 1032;
    static constexpr int kColumnFile = 0;
    static constexpr int kColumnField = 1;
    static constexpr int kColumnValue = 2;

    explicit CImportPageMapFields(CImportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;

    // Reads the sheet's file again into the list (on activation and on a click of 1005).
    void OnFirstLineNames();
    // Fills the list from the open file and proposes the mapping: 0, 14 when a field cannot be read,
    // 1 for an item kind outside 3..6.
    HRESULT ReadFileFields(CFileCSV& file, char separator, bool firstLineNames);
    // Change Mapping for the line (-1: the selected one); the chosen field leaves every other line.
    void ChangeMapping(int line);
    CListCtrl& List() { return m_list; }
    const std::vector<int>& OfferedFields() const { return m_offered; }

protected:
    bool OnButton(int id) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void MapLine(int line, int field);
    void UnmapLine(int line);
    // The first sample value that cannot be read as its field's date or time: its question, and
    // whether the user goes on.
    bool SampleValuesAccepted(int dateOrder);

    CImportSheet& m_sheet;
    CListCtrl m_list;
    std::vector<int> m_offered;
    bool m_filling = false;
};
