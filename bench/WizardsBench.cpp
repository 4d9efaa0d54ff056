// The import wizard's heaviest pages over the item manager's session on a database made by the
// program's creation code: the Outlook folders page listing the real test data file (.pst) through
// libpff into its check-box tree, and the CSV mapping page reading a 93-column contacts file into its
// list (the header, one line of values, each column mapped by name). CPU time of one core; each
// measure runs inside the modal wizard, where the page does its work on activation.
#include "bench/BenchAims.h"

#include "controls/PropertySheetTypes.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/CItemObjMan.h"
#include "itemman/ItemManTestSupport.h"
#include "support/TestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/ImportFieldNames.h"

#include <benchmark/benchmark.h>

#include <fstream>

QRVN_BENCH_AIM("BM_OutlookFoldersPage", "cpu_time < 300");
QRVN_BENCH_AIM("BM_MappingPage93Columns", "cpu_time < 20");

namespace {

using testsupport::CScriptedDialog;

struct Fixture {
    sessiontest::SessionEnvironment env;
    itemmantest::ItemManSession session{env};
    testsupport::TempDir dir;
};

void ChooseLine(CImportSheet& sheet, int line)
{
    ::SendMessageW(::GetDlgItem(sheet.m_dataSourcePage.m_hWnd, CImportPageDataSource::kList), LB_SETCURSEL, WPARAM(line), 0);
    sheet.PressButton(PSBTN_NEXT);
}

// A contacts file of another program: 93 named columns, one line of values.
CString WriteWideCsv(const testsupport::TempDir& dir)
{
    std::string header, values;
    for (int column = 0; column < 93; ++column) {
        header += (column ? "," : "") + std::string(column % 3 == 0 ? "Custom " : column % 3 == 1 ? "Business " : "Home ") +
                  std::to_string(column);
        values += (column ? "," : "") + std::string("value of column ") + std::to_string(column);
    }
    header.replace(0, header.find(','), "First Name");
    const std::string path = dir.File("wide.csv");
    std::ofstream(path, std::ios::binary) << header << "\r\n" << values << "\r\n";
    return CString(path.c_str());
}

void BM_OutlookFoldersPage(benchmark::State& state)
{
    Fixture f;
    CScriptedDialog<CImportSheet> sheet(f.session.item.GetFolderTreeStorage(), nullptr);
    const CString path(QRVN_PST_FIXTURES "/dist-list.pst");
    sheet.script.Act([&] { ChooseLine(sheet, 0); })
        .Act([&] {
            sheet.m_outlookPage.SetItemText(CImportPageOutlook::kFile, path);
            sheet.PressButton(PSBTN_NEXT);
        })
        .Check([&] {
            if (sheet.GetActivePage() != &sheet.m_outlookFoldersPage)
                state.SkipWithError("the folders page did not come");
            else
                for (auto _ : state)
                    if (!sheet.m_outlookFoldersPage.OnSetActive())
                        state.SkipWithError("the data file was not listed");
            sheet.PressButton(PSBTN_CANCEL);
        });
    sheet.DoModal();
}

void BM_MappingPage93Columns(benchmark::State& state)
{
    Fixture f;
    const CString file = WriteWideCsv(f.dir);
    CScriptedDialog<CImportSheet> sheet(f.session.item.GetFolderTreeStorage(), nullptr);
    sheet.script.Act([&] { ChooseLine(sheet, 4); })
        .Act([&] {
            sheet.m_csvPage.SetItemText(CImportTargetPage::kFile, file);
            sheet.PressButton(PSBTN_NEXT);
        })
        .Check([&] {
            if (sheet.GetActivePage() != &sheet.m_mappingPage)
                state.SkipWithError("the mapping page did not come");
            else
                for (auto _ : state) {
                    sheet.m_mappingPage.OnSetActive();
                    if (sheet.m_mappingPage.List().GetItemCount() != 93)
                        state.SkipWithError("the columns were not listed");
                }
            sheet.PressButton(PSBTN_CANCEL);
        });
    sheet.DoModal();
}

} // namespace

BENCHMARK(BM_OutlookFoldersPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MappingPage93Columns)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
