// CImportSheet: the "Import Wizard": the data source, then the pages of that source, travelled by the
// template ids the pages' Next and Back answer. It holds every choice the pages make (the exchange
// library's ImportWizardChoices, which the main window hands to the import of the source after Finish)
// and writes the profile only at Finish (SaveSettings: the finished source's path and "FI").
#pragma once

#include "controls/CPropertySheet.h"
#include "exchange/ImportWizardChoices.h"
#include "exchange/pst/PstReader.h"
#include "ui/wizards/CImportPageCSV.h"
#include "ui/wizards/CImportPageDataSource.h"
#include "ui/wizards/CImportPageICAL.h"
#include "ui/wizards/CImportPageOutlook.h"
#include "ui/wizards/CImportPageOutlookFolders.h"
#include "ui/wizards/CImportPagePVRA.h"
#include "ui/wizards/CImportPageVCARD.h"
#include "ui/wizards/CImportPageMapFields.h"
#include "ui/wizards/LibraryExport.h"

#include <functional>

class CDbTreeFolderElem;
class CItemObjMan;
class CDbTreeFolderStorage;

class QRVN_UIWIZARDS_EXPORT CImportSheet : public CPropertySheet {
public:
    // The page templates, in the order the sheet adds them.
    static constexpr UINT kDataSourcePage = 30894;
    static constexpr UINT kOutlookPage = 30895;
    static constexpr UINT kOutlookFoldersPage = 30896;
    static constexpr UINT kOlderProductPage = 30898;
    static constexpr UINT kICalendarPage = 30899;
    static constexpr UINT kCsvPage = 30900;
    static constexpr UINT kVCardPage = 30904;
    static constexpr UINT kMappingPage = 131;

    // folders: the application's folder tree, where destinations are looked up and chosen.
    CImportSheet(CDbTreeFolderStorage& folders, CWnd* parent);

    BOOL OnInitDialog() override;
    // Writes the finished source's path under its key ("pst", "pv0", "ics", "vcf", "csv-<kind>") and
    // "FI"; a source outside 0..4 writes nothing.
    void SaveSettings();

    CDbTreeFolderStorage& Folders() { return m_folders; }
    // The program's item manager, whose folder picker chooses a destination (none: no picker).
    CItemObjMan* m_pItems = nullptr;
    // The default writable folder of the type, or null.
    const CDbTreeFolderElem* DefaultFolder(int folderType);

    // Opens an Outlook data file: the libpff reader; tests may hand in stores held in memory.
    std::function<std::unique_ptr<pst::IPstFile>(const CString& path)> m_openPstFile = pst::OpenPstFile;

    ImportWizardChoices m_choices;
    int m_sourceLine = 0;

    CImportPageDataSource m_dataSourcePage;
    CImportPageOutlook m_outlookPage;
    CImportPageOutlookFolders m_outlookFoldersPage;
    CImportPagePVRA m_olderProductPage;
    CImportPageICAL m_iCalendarPage;
    CImportPageVCARD m_vCardPage;
    CImportPageCSV m_csvPage;
    CImportPageMapFields m_mappingPage;

private:
    CDbTreeFolderStorage& m_folders;
};
