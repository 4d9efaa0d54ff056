// CPageSetupDlg: "Page Setup" of a print style: the paper, the orientation and the four margins, kept
// in the style's section of the settings ("Paper", "Orient", and "Margins" as four 32-bit values,
// left, top, right, bottom, in thousandths of an inch). The margins are shown in millimetres where the
// locale measures in metric units, else in inches. OK stores; Cancel leaves everything as it was.
#pragma once

#include "framework/CDialog.h"
#include "ui/printing/LibraryExport.h"

#include <array>

class QRVN_UIPRINTING_EXPORT CPageSetupDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30841;
    static constexpr int kPaper = 1137, kPortrait = 1056, kLandscape = 1057;
    static constexpr int kLeft = 1155, kRight = 1157, kTop = 1156, kBottom = 1158, kMarginsGroup = 1073;

    CPageSetupDlg(int style, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The stored margins of the section in thousandths of an inch (left, top, right, bottom); the
    // default (25 mm where metric, else one inch) when "Margins" is missing or not 16 bytes.
    static std::array<int, 4> StoredMargins(const CString& section, bool metric);
    static void StoreMargins(const CString& section, const std::array<int, 4>& margins);
    // A margin in thousandths of an inch as the dialog shows it ("25" mm, "1" or "0.75" inch), and a
    // typed text back (false when it is no number of 0 or more).
    static CString FormatMargin(int thousandths, bool metric);
    static bool ParseMargin(const CString& text, bool metric, int& thousandths);

private:
    int m_nStyle;
    bool m_bMetric;
};
