// CExportSheet: the "Export Wizard": what to export (vCard files, events or tasks as iCalendar, events
// as CSV), then the source folder and the target. Finish on the last page checks the target, writes
// "FE" and the target under the format's key and ends the wizard; the main window then runs the
// export of the chosen format with m_run.
#pragma once

#include "controls/CPropertySheet.h"
#include "exchange/ExportThreads.h"
#include "ui/wizards/CExportPageCSV.h"
#include "ui/wizards/CExportPageDataSource.h"
#include "ui/wizards/CExportPageICAL.h"
#include "ui/wizards/CExportPageParamsCSV.h"
#include "ui/wizards/CExportPageVCARD.h"
#include "ui/wizards/LibraryExport.h"

class CDbTreeFolderElem;
class CItemObjMan;
class CDbTreeFolderStorage;

class QRVN_UIWIZARDS_EXPORT CExportSheet : public CPropertySheet {
public:
    static constexpr UINT kDataSourcePage = 30911;
    static constexpr UINT kICalendarPage = 30909;
    static constexpr UINT kVCardPage = 30908;
    static constexpr UINT kCsvPage = 30910;
    static constexpr UINT kCsvRangePage = 30969;
    // The formats.
    static constexpr int kICalendar = 0;
    static constexpr int kVCard = 1;
    static constexpr int kCsv = 2;

    // folders: the application's folder tree; selectedFolderUid: the folder selected in the navigation
    // pane (0 when none), which the pages propose when it can hold the chosen items.
    CExportSheet(CDbTreeFolderStorage& folders, int selectedFolderUid, CWnd* parent);

    BOOL OnInitDialog() override;
    // "FE" (the chosen line) and the target under "<extension>e" of the format.
    void SaveSettings();
    // The folder the pages propose for the item kind: the navigation pane's when it fits, else the
    // kind's default folder (read-only ones too); 0 when none.
    int ProposedFolder(int itemKind);
    CDbTreeFolderStorage& Folders() { return m_folders; }
    // The program's item manager, whose folder picker chooses a source folder (none: no picker).
    CItemObjMan* m_pItems = nullptr;

    int m_format = 0;
    int m_choice = 0;
    char m_separator = ',';
    // The folder, item kind, target and (CSV) range; the database manager is the main window's.
    ExportRunParams m_run;

    CExportPageDataSource m_dataSourcePage;
    CExportPageICAL m_iCalendarPage;
    CExportPageVCARD m_vCardPage;
    CExportPageCSV m_csvPage;
    CExportPageParamsCSV m_csvRangePage;

private:
    CDbTreeFolderStorage& m_folders;
    int m_selectedFolderUid;
};
