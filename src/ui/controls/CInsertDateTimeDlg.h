// CInsertDateTimeDlg: "Date and Time": the current date and time in each of the available formats,
// one line each; OK hands back the chosen format applied to the moment of OK, followed by one blank.
// The rich-text editor shows it and puts the text in place of its selection.
#pragma once

#include "controls/CListBox.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/LibraryExport.h"

#include <vector>

constexpr UINT IDD_INSERT_DATE_TIME = 289;
constexpr UINT IDC_DATE_TIME_FORMATS = 1415;
constexpr UINT IDC_DATE_TIME_SET_DEFAULT = 1032;

class QRVN_UICONTROLS_EXPORT CInsertDateTimeDlg : public CDialogSpecial {
    DECLARE_DYNAMIC(CInsertDateTimeDlg)
public:
    explicit CInsertDateTimeDlg(CWnd* parent = nullptr);

    // The strftime-style formats of the lines: six, and two in 24-hour form more when the program's
    // time format uses the 12-hour clock. separator joins their hours, minutes and seconds.
    static std::vector<CString> AvailableFormats(bool twelveHourClock, const CString& separator);
    // The user locale's time separator (at most three characters); ":" when it cannot be read.
    static CString LocaleTimeSeparator();

    // The text after IDOK.
    const CString& GetResult() const { return m_result; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void StoreDefault();

    CListBox m_formatList;
    CString m_separator;
    CString m_result;
    std::vector<CString> m_formats;
};
