/*
 * Lets the user pick dictionaries from a downloaded list and fetches the chosen ones. OpenFrom
 * drives it all: it makes the HTTP service, loads the list before the dialog is shown, runs the
 * dialog and then has the spell checker look for dictionaries again. Rows carry an index into the
 * download object's offers, and that index decides whether a row is installed and therefore locked
 * and drawn grey. The factory, address and loopback setting are process-wide and must be set
 * before OpenFrom is called.
 */
#include "ui/richedit/CAddDictionariesDlg.h"

#include "controls/CustomDraw.h"
#include "controls/ListViewStyles.h"
#include "controls/Themes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/kernel/Sync.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "spelling/CSpellChecker.h"
#include "spelling/SupportSpellchecking.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

namespace {
// The factory and the address live inside functions so that they are constructed on first use,
// whatever the order in which other static objects start.
CAddDictionariesDlg::HttpServiceFactory& Factory()
{
    static CAddDictionariesDlg::HttpServiceFactory factory;
    return factory;
}
CString& ServiceAddress()
{
    static CString address(product::kWebSite);
    return address;
}
bool g_allowLoopback = false;

} // namespace

void CAddDictionariesDlg::SetHttpServiceFactory(HttpServiceFactory factory) { Factory() = std::move(factory); }

void CAddDictionariesDlg::SetServiceAddress(const CString& address, bool allowLoopbackHttp)
{
    // An empty address restores the built-in site. OpenFrom reads the address and the constructor
    // reads the loopback setting, so a dialog that is already open keeps its old values.
    ServiceAddress() = address.IsEmpty() ? CString(product::kWebSite) : address;
    g_allowLoopback = allowLoopbackHttp;
}

CAddDictionariesDlg::CAddDictionariesDlg(IHttpGetService& service, CSpellChecker* checker, CWnd* parent,
                                         const CString& serviceAddress)
    : CDialog(kTemplateId, parent), m_download(service, serviceAddress), m_checker(checker)
{
    m_download.AllowLoopbackHttp(g_allowLoopback);
}

CAddDictionariesDlg::~CAddDictionariesDlg() = default;

HRESULT CAddDictionariesDlg::LoadDictionaryList(DWORD& status) { return m_download.LoadDictionaryList(status); }

BOOL CAddDictionariesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_checkBoxSize = CheckBoxSizeForDpi(GetScreenDpiY());
    // The base call above must come first, and m_list must be attached here before anything below
    // uses it.
    m_list.SubclassDlgItem(kList, this);
    RECT client{};
    m_list.GetClientRect(&client);
    // Leaving out the scroll bar's width keeps the column within the view when a vertical scroll
    // bar appears.
    m_list.InsertColumn(0, u"Language", LVCFMT_LEFT, int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL));
    m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
    // The installed list is read without the lock: the loader only ever adds to the loaded ones.
    if (m_checker)
        m_download.MarkInstalled(m_checker->GetInstalledDictionaries());
    // While this is set OnItemChangingList lets every change through. Without it the check marks
    // of installed rows would be refused as they are set below.
    m_filling = true;
    const auto& offers = m_download.GetOffers();
    for (size_t i = 0; i < offers.size(); ++i) {
        const CString text = GetLocaleDisplayName(offers[i].name);
        if (text.IsEmpty()) {
            QLOG_LINE(u"A dictionary on offer has no display name: " + offers[i].name, 2);
            continue;
        }
        // Skipped offers make row and offer numbers differ: if offer 1 has no display name, offer
        // 2 lands in row 1. The item data therefore keeps the offer's index.
        const int item = m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), text, 0, 0, 0, LPARAM(i));
        m_list.SetCheck(item, offers[i].installed ? TRUE : FALSE);
    }
    m_filling = false;
    return TRUE;
}

bool CAddDictionariesDlg::IsInstalledItem(int item) const
{
    // Custom draw and notifications may pass a row that does not exist; such a row counts as not
    // installed.
    if (item < 0 || item >= m_list.GetItemCount())
        return false;
    const size_t offer = size_t(m_list.GetItemData(item));
    const auto& offers = m_download.GetOffers();
    return offer < offers.size() && offers[offer].installed;
}

BOOL CAddDictionariesDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    // Notifications can arrive before OnInitDialog has attached m_list, hence the window check.
    if (header && header->idFrom == kList && m_list.m_hWnd) {
        if (header->code == LVN_ITEMCHANGING) {
            *result = OnItemChangingList(header);
            return TRUE;
        }
        if (header->code == UINT(NM_CUSTOMDRAW)) {
            const LRESULT answer = OnCustomDrawList(header);
            // An answer of 0 goes on to the base class, so rows that are not installed get the
            // standard treatment.
            if (answer) {
                *result = answer;
                return TRUE;
            }
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CAddDictionariesDlg::OnItemChangingList(NMHDR* header)
{
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (m_filling || !(change->uChanged & LVIF_STATE))
        return 0;
    // The check mark is kept in the state image bits. Checking a row turns 0x1000 into 0x2000,
    // which differ under the mask; selecting or focusing it changes other bits and stays allowed.
    // Returning 1 refuses the change.
    const bool checkChanges = ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) != 0;
    return checkChanges && IsInstalledItem(change->iItem) ? 1 : 0;
}

LRESULT CAddDictionariesDlg::OnCustomDrawList(NMHDR* header)
{
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    // Without this answer the list would not ask again for each row, and the code below would
    // never run.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT || !IsInstalledItem(int(draw->nmcd.dwItemSpec)))
        return 0;
    // This colour serves the fallback: on each CDRF_NEWFONT return below the list draws the row
    // itself, with grey text.
    draw->clrText = GetSysColor(COLOR_GRAYTEXT);
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    HTHEME theme = manager ? manager->GetThemeHandle(u"BUTTON") : nullptr;
    if (!theme || m_checkBoxSize <= 0)
        return CDRF_NEWFONT;
    const int item = int(draw->nmcd.dwItemSpec);
    RECT bounds{}, label{};
    m_list.GetItemRect(item, &bounds, LVIR_BOUNDS);
    m_list.GetItemRect(item, &label, LVIR_LABEL);
    const int size = m_checkBoxSize;
    // Centres the box in the space before the label. With bounds from 0, a label at 20 and a box
    // of 13, left is (20 - 13) / 2 = 3.
    const int left = bounds.left + (label.left - bounds.left - size) / 2;
    const int top = bounds.top + (bounds.bottom - bounds.top - size) / 2;
    const RECT box{left, top, left + size, top + size};
    HDC dc = draw->nmcd.hdc;
    // CBS_CHECKEDNORMAL + 3 is the checked, disabled state. The box is drawn before anything else,
    // so a failure can still leave the row to the list.
    if (FAILED(DrawThemeBackground(theme, dc, BP_CHECKBOX, CBS_CHECKEDNORMAL + 3, &box, nullptr)))
        return CDRF_NEWFONT;
    const bool selected = m_list.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED;
    // From here the row is drawn by hand, because CDRF_SKIPDEFAULT stops the list from adding
    // background, text or focus frame.
    FillSolid(dc, label, selected && ::GetFocus() == m_list.m_hWnd ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW));
    RECT text = label;
    text.left += 2;
    const CString name = m_list.GetItemText(item, 0);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, name.GetString(), name.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (m_list.GetItemState(item, LVIS_FOCUSED) & LVIS_FOCUSED)
        DrawFocusRect(dc, &label);
    CString note;
    note.Format(u"Download dialog: check box of %d pixels", size);
    QLOG_LINE(note, 5);
    return CDRF_SKIPDEFAULT;
}

void CAddDictionariesDlg::OnOK()
{
    bool anyNew = false;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        anyNew = anyNew || (m_list.GetCheck(i) && !IsInstalledItem(i));
    // With nothing new checked the dialog stays open after the message, so the user can still
    // choose.
    if (!anyNew) {
        EnterModalState modal(m_hWnd);
        ShowMessageBox(m_hWnd, CDictionaryDownload::kNothingNewText, product::kName, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const HRESULT result = DownloadCheckedDictionaries();
    if (FAILED(result))
        WarningMessageBox(GetErrorMessageText(result), m_hWnd);
    // The dialog closes after success and failure alike. OpenFrom ignores this code and asks
    // IsDownloaded instead.
    EndDialog(IDCANCEL);
}

HRESULT CAddDictionariesDlg::DownloadCheckedDictionaries()
{
    std::vector<int> checked;
    // Installed rows are checked as well and must be left out. What is collected are offer
    // indexes, not row numbers.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetCheck(i) && !IsInstalledItem(i))
            checked.push_back(int(m_list.GetItemData(i)));
    CString warning;
    const HRESULT result = m_download.DownloadCheckedDictionaries(m_hWnd, checked, warning);
    // The warning is shown independently of the result, which goes back to OnOK for its own
    // message.
    if (!warning.IsEmpty()) {
        EnterModalState modal(m_hWnd);
        WarningMessageBox(warning, m_hWnd);
    }
    return result;
}

BOOL CAddDictionariesDlg::OpenFrom(CWnd& owner, bool fromOptions)
{
    if (!Factory())
        return FALSE;
    // Declared before the dialog, which is given a reference to it, so the service is destroyed
    // after the dialog.
    std::unique_ptr<IHttpGetService> service = Factory()();
    if (!service)
        return FALSE;
    CSpellChecker* checker = CRichEdit20Ctrl::GetSpellChecker();
    EnterModalState modal(owner.m_hWnd);
    CAddDictionariesDlg dialog(*service, checker, &owner, ServiceAddress());
    DWORD status = 0;
    HRESULT result = S_OK;
    {
        // The inner block ends the wait cursor before a warning or the dialog appears.
        CWaitCursor wait;
        result = dialog.LoadDictionaryList(status);
    }
    if (result != S_OK) {
        CString text;
        if (result == QRVN_E_HTTP_TRANSPORT) {
            // The options dialog shows only the low word, so 0x80070005 reads as 5; the editors
            // show the whole value as a signed number.
            if (fromOptions)
                text.Format(u"Unable to get data from the server.  Error %d.", int(status & 0xFFFF));
            else
                text.Format(u"Unable to get data from the internet.  Error %d.", int(status));
        } else if (result == QRVN_E_NO_CONNECTION) {
            text = u"Please connect to the internet to load dictionaries.";
        } else {
            text = GetErrorMessageText(result);
        }
        WarningMessageBox(text, owner.m_hWnd);
        return FALSE;
    }
    dialog.DoModal();
    // Without a checker there is nothing to rescan, so the answer is FALSE even after a download.
    if (!dialog.IsDownloaded() || !checker)
        return FALSE;
    CWaitCursor wait;
    // The lock is held for the whole rescan and released on return.
    CSingleLock lock(&checker->GetLock(), TRUE);
    checker->FindDictionaries();
    return TRUE;
}
