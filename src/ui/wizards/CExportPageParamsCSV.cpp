/*
 * Asks for the first and last day of a CSV export and turns them into the range in the sheet's
 * m_run. Nothing is stored until both dates have passed the checks in OnWizardFinish.
 */
#include "ui/wizards/CExportPageParamsCSV.h"

#include "controls/PropertySheetTypes.h"
#include "core/dates/DateTimeUtils.h"
#include "core/windowing/MessageBoxes.h"
#include "ui/wizards/CExportSheet.h"

#include <utility>

CExportPageParamsCSV::CExportPageParamsCSV(CExportSheet& sheet) : CWizardPage(CExportSheet::kCsvRangePage), m_sheet(sheet) {}

BOOL CExportPageParamsCSV::OnInitDialog()
{
    CWizardPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // Both members are attached to their controls before the format and the dates are set on them.
    m_first.SubclassDlgItem(kFirstDate, this);
    m_last.SubclassDlgItem(kLastDate, this);
    m_first.InitFormat(FALSE);
    m_last.InitFormat(FALSE);
    const COleDateTime today = GetDatePart(COleDateTime::GetCurrentTime());
    m_first.SetDateTime(today);
    m_last.SetDateTime(today);
    return TRUE;
}

BOOL CExportPageParamsCSV::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CWizardPage::OnSetActive();
}

// The id of the CSV page (CExportSheet::kCsvPage).
LRESULT CExportPageParamsCSV::OnWizardBack() { return 30910; }

BOOL CExportPageParamsCSV::OnWizardFinish()
{
    COleDateTime first, last;
    // The fields are checked in their order on the page, so the focus goes to the first invalid
    // one.
    for (auto [field, date] : {std::pair{&m_first, &first}, std::pair{&m_last, &last}}) {
        if (!field->GetTime(*date) || date->GetStatus() != COleDateTime::valid) {
            GotoDlgCtrl(field);
            WarningMessageBox(u"Please specify a valid date.", SheetWindow());
            return FALSE;
        }
    }
    // The times of day are cut off, so that two equal days never count as inverted.
    first = GetDatePart(first);
    last = GetDatePart(last);
    if (first > last) {
        GotoDlgCtrl(&m_last);
        WarningMessageBox(u"The end date you entered occurs before the start date.", SheetWindow());
        return FALSE;
    }
    m_sheet.m_run.rangeStart = first;
    // The end is midnight after the last day: 1 to 3 March gives 1 March 0:00 to 4 March 0:00, and
    // the same day twice still spans 24 hours.
    m_sheet.m_run.rangeEnd = last + COleDateTimeSpan(1, 0, 0, 0);
    return CWizardPage::OnWizardFinish();
}
