/*
 * Edits a link's display text and address. The caller fills both members before the dialog runs;
 * OnInitDialog shows them, and OnOK reads them back and passes them through CompleteLink, which
 * fills in what was left out.
 */
#include "ui/richedit/CInsertHyperlinkDlg.h"

#include "core/paths/ShellLaunch.h"
#include "platform/files/FileDialogs.h"
#include "ui/richedit/DialogHeadings.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "richtext/RtfHelpers.h"

BEGIN_MESSAGE_MAP(CInsertHyperlinkDlg, CDialog)
    ON_CONTROL(EN_CHANGE, kAddressEdit, OnAddressChange)
    ON_BN_CLICKED(kTest, OnTest)
    ON_BN_CLICKED(kBrowse, OnBrowse)
END_MESSAGE_MAP()

namespace {
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
} // namespace

CInsertHyperlinkDlg::CInsertHyperlinkDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

CInsertHyperlinkDlg::~CInsertHyperlinkDlg() = default;

BOOL CInsertHyperlinkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_heading.SubclassDlgItem(kHeading, this);
    BoldenHeadings(*this, m_boldFont, {&m_heading});
    SetDlgItemText(kTextEdit, m_displayText);
    SetDlgItemText(kAddressEdit, m_address);
    // Gives the Test button its state for the starting address.
    OnAddressChange();
    CWnd* address = GetDlgItem(kAddressEdit);
    GotoDlgCtrl(address);
    address->SendMessage(EM_SETSEL, 0, 0);
    // FALSE keeps the focus set above; TRUE would let the dialog choose the control.
    return FALSE;
}

void CInsertHyperlinkDlg::OnAddressChange()
{
    CString address = GetDlgItem(kAddressEdit)->GetWindowText();
    // An address of blanks alone counts as empty and leaves Test disabled.
    address.Trim();
    ::EnableWindow(::GetDlgItem(m_hWnd, kTest), !address.IsEmpty());
}

void CInsertHyperlinkDlg::OnBrowse()
{
    const CString path = PromptOpenFileName(m_hWnd, CString(), CString(u"All Files (*.*)|*.*|Text Files (*.txt)|*.txt||"),
                                            CString(), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST);
    // An empty path means nothing was picked, so the typed address stays.
    if (!path.IsEmpty())
        SetDlgItemText(kAddressEdit, path);
}

void CInsertHyperlinkDlg::OnTest()
{
    const CString address = NormalizeLinkAddress(GetDlgItem(kAddressEdit)->GetWindowText(), true);
    ShellExecuteWithLog(TRUE, address, m_hWnd);
}

void CInsertHyperlinkDlg::CompleteLink(CString& displayText, CString& address)
{
    displayText.TrimRight(u" \t").TrimLeft(u" \t");
    // This comes before the mailto: prefix is added, so an e-mail address entered without a text
    // is displayed plainly while its link gets the prefix.
    if (displayText.IsEmpty())
        displayText = address;
    if (address.Left(7).CompareNoCase(u"mailto:") != 0 && IsEmailAddress(address))
        address = CString(u"mailto:") + address;
    // Only a text that is the path itself makes a typed path a file link.
    const bool guess = displayText.CompareNoCase(address) == 0 && address.GetLength() >= 3
        && ((address[0] == u'\\' && address[1] == u'\\') || (IsAsciiLetter(address[0]) && address[1] == u':'));
    // With an empty text, C:\notes.txt is displayed as itself and guess is true; with the text
    // Notes it is false. The length test also keeps the two index reads in range.
    address = NormalizeLinkAddress(address, guess);
}

void CInsertHyperlinkDlg::OnOK()
{
    m_displayText = GetDlgItem(kTextEdit)->GetWindowText();
    m_address = GetDlgItem(kAddressEdit)->GetWindowText();
    CompleteLink(m_displayText, m_address);
    EndDialog(IDOK);
}
