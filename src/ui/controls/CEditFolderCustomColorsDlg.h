// CEditFolderCustomColorsDlg: "Choose Custom Colors": a text and a background colour for a folder or
// category, each on a colour button that opens the colour chooser, with a sample of the pair. The
// caller presets both colours (-1: the system's window text and window colours) and reads them after
// IDOK; equal colours cannot be confirmed.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CColorPickerButton.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/CTextLine.h"
#include "ui/controls/LibraryExport.h"

constexpr UINT IDD_FOLDER_CUSTOM_COLORS = 30924;
constexpr UINT IDC_CUSTOM_COLORS_HEADING = 1022;
constexpr UINT IDC_CUSTOM_COLORS_TEXT = 1135;
constexpr UINT IDC_CUSTOM_COLORS_BACKGROUND = 1136;
constexpr UINT IDC_CUSTOM_COLORS_SAMPLE = 1139;
constexpr UINT IDC_CUSTOM_COLORS_BACKGROUND_LABEL = 1216;
constexpr UINT IDC_CUSTOM_COLORS_TEXT_LABEL = 1036;
constexpr UINT IDS_CUSTOM_COLORS_EQUAL = 61970;

class QRVN_UICONTROLS_EXPORT CEditFolderCustomColorsDlg : public CDialogSpecial {
    DECLARE_DYNAMIC(CEditFolderCustomColorsDlg)
public:
    explicit CEditFolderCustomColorsDlg(CWnd* parent = nullptr);

    COLORREF m_clrText = 0xFFFFFFFF;
    COLORREF m_clrBackground = 0xFFFFFFFF;

    // How a colour is chosen (the program's colour chooser unless set): 1 with the colour set when one
    // was chosen, 0 leaves it.
    using ColorChooser = int (*)(COLORREF& color, HWND owner);
    static void SetColorChooser(ColorChooser chooser);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Lets the user choose the colour of the button; the sample and the button follow a change.
    void ChooseColor(CColorPickerButton& button, COLORREF& color);

    CTextLine m_heading;
    CFont m_boldFont;
    CColorPickerButton m_btnText, m_btnBackground;
    CBrush m_sampleBrush;
};
