/*
 * Shows the About box and runs its update check. ShowAboutBox chooses between a modal box on the
 * stack and a modeless one on the heap. OnInitDialog creates the band brush, the fonts and the
 * icon, the colour handlers paint the band with that brush, and OnDestroy gives the resources
 * back. The update check depends on the state byte in the global options, which also tells whether
 * the web library has been set up yet.
 */
#include "app/CAboutDialog.h"

#include "app/AppResourceIds.h"
#include "app/DialogLines.h"
#include "controls/ButtonControl.h"
#include "controls/ControlStyles.h"
#include "controls/MessageBoxWindow.h"
#include "controls/StaticControl.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/ModuleVersion.h"
#include "core/log/ProductInfo.h"
#include "core/log/WindowsVersion.h"
#include "core/text/CStringTable.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "online/HttpTransport.h"
#include "online/UpdateCheck.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>
#include <new>

namespace {
constexpr int kLargerPoints = 2;
constexpr int kMinimumPoints = 6;
constexpr HRESULT kNotEnoughMemory = 14;
// The two DoModal results that mean the box did not run properly, as opposed to a button that
// closed it.
constexpr INT_PTR kDialogFailed = -1;
constexpr INT_PTR kDialogAborted = 3;
} // namespace

BEGIN_MESSAGE_MAP(CAboutDialog, CDialogSpecial)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColorStatic)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMessage)
    ON_BN_CLICKED(IDC_ABOUT_CHECK_UPDATES, OnCheckForUpdates)
    ON_CONTROL(STN_DBLCLK, IDC_ABOUT_ICON, OnIconDoubleClick)
END_MESSAGE_MAP()

CAboutDialog::CAboutDialog(CWnd* owner) : CDialogSpecial(IDD_ABOUT, owner)
{
    // The control classes must be registered before the dialog template is instantiated, since a
    // dialog with an unknown control class cannot be created.
    RegisterStaticClass();
    RegisterButtonClass();
}

// Covers a box whose window was never created; after OnDestroy the repeated call finds nothing
// left to delete.
CAboutDialog::~CAboutDialog() { DeleteGdiObjects(); }

BOOL CAboutDialog::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    m_windowBrush = CreateSolidBrush(HeaderBandColor());
    // The control's own text from the template is the input of the formatted version line, so this
    // must run only once per window.
    SetDlgItemText(IDC_ABOUT_VERSION, FormatAboutVersionLine(GetDlgItem(IDC_ABOUT_VERSION)->GetWindowText()));
    MakeFonts();
    StretchToRightEdge(m_hWnd, int(IDC_ABOUT_TOP_LINE));
    StretchToRightEdge(m_hWnd, int(IDC_ABOUT_BOTTOM_LINE));
    SetDlgItemText(IDC_ABOUT_LEGAL, LoadResourceString(IDS_ABOUT_LEGAL));
    const int side = GetSystemMetrics(SM_CXICON);
    // Loaded without LR_SHARED, so the icon belongs to this dialog and OnDestroy must destroy it.
    // If loading fails the control is left as it is.
    if (HICON icon = HICON(LoadImageW(nullptr, MAKEINTRESOURCEW(kAboutIconId), IMAGE_ICON, side, side, 0)))
        GetDlgItem(IDC_ABOUT_ICON)->SendMessage(STM_SETICON, WPARAM(icon));
    // Return closes the box: the focus starts on OK, not on the update check that comes first in the
    // tab order.
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE tells the dialog manager that the focus has been set; TRUE would move it to the first
    // control in the tab order.
    return FALSE;
}

// The version line two points larger than the dialog's font; the product name as large and bold.
void CAboutDialog::MakeFonts()
{
    LOGFONTW font{};
    HFONT dialogFont = HFONT(GetDlgItem(IDC_ABOUT_NAME)->SendMessage(WM_GETFONT));
    // Without a font to start from, both controls keep the one they have.
    if (!dialogFont || ::GetObjectW(dialogFont, sizeof font, &font) == 0)
        return;
    HDC dc = ::GetDC(m_hWnd);
    // The height goes through points because it depends on the resolution of the device context:
    // an 8-point dialog font becomes 10 points. kMinimumPoints is passed as the lower limit.
    const int points = FontHeightToPoints(dc, font.lfHeight) + kLargerPoints;
    font.lfHeight = FontPointsToHeight(dc, points, kMinimumPoints);
    ::ReleaseDC(m_hWnd, dc);
    if (m_versionFont.CreateFontIndirect(&font))
        GetDlgItem(IDC_ABOUT_VERSION)->SendMessage(WM_SETFONT, WPARAM(HFONT(m_versionFont.m_hObject)));
    // The same LOGFONT is reused, so the name inherits the enlarged height and only weight and
    // face change.
    font.lfWeight = FW_BOLD;
    const CString face(GetWindowsVersionClass() >= 3 ? u"Segoe UI" : u"Tahoma");
    // The copy below brings no terminator, so the old name is cleared first; otherwise the tail of
    // a longer face name would remain behind the new one.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy_n(face.GetString(), face.GetLength(), font.lfFaceName);
    if (m_nameFont.CreateFontIndirect(&font))
        GetDlgItem(IDC_ABOUT_NAME)->SendMessage(WM_SETFONT, WPARAM(HFONT(m_nameFont.m_hObject)));
}


LRESULT CAboutDialog::OnCtlColorStatic(WPARAM dc, LPARAM control)
{
    // The default handling runs first because it may set colours in the same device context; the
    // band's colours must be the last ones set.
    const LRESULT base = Default();
    switch (::GetDlgCtrlID(HWND(control))) {
    case IDC_ABOUT_NAME:
    case IDC_ABOUT_VERSION:
        SetBkColor(HDC(dc), HeaderBandColor());
        SetTextColor(HDC(dc), HeaderTextColor());
        return LRESULT(m_windowBrush);
    // These two draw no text, so the brush alone is enough.
    case IDC_ABOUT_ICON:
    case IDC_ABOUT_BAND:
        return LRESULT(m_windowBrush);
    default:
        return base;
    }
}

LRESULT CAboutDialog::OnSysColorChangeMessage(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // A brush keeps the colour it was created with, so it has to be replaced when the colours
    // change.
    if (m_windowBrush)
        DeleteObject(m_windowBrush);
    m_windowBrush = CreateSolidBrush(HeaderBandColor());
    return result;
}

// The header band behind the name and the version: the theme's field colour where the program's
// colour theme colours the dialogs (the dark theme drew its light text on a white band), else the
// window's.
COLORREF CAboutDialog::HeaderBandColor()
{
    const MessageBoxColors theme = MessageBoxThemeColors();
    return theme.field != CLR_NONE ? theme.field : theme.background != CLR_NONE ? theme.background : GetSysColor(COLOR_WINDOW);
}

COLORREF CAboutDialog::HeaderTextColor()
{
    // Falls back in the same order as HeaderBandColor, so that text and band come from the same
    // pair when the theme sets both halves.
    const MessageBoxColors theme = MessageBoxThemeColors();
    return theme.fieldText != CLR_NONE ? theme.fieldText : theme.text != CLR_NONE ? theme.text : GetSysColor(COLOR_WINDOWTEXT);
}

void CAboutDialog::OnCheckForUpdates()
{
    CGlobalOptionsData* options = GetGlobalOptionsData();
    // The web library opens at its first use: the first check sets it up.
    if (options && options->m_updateCheckState == 0xFE)
        StartHttpLibrary(*options);
    // Read again after the set-up, which may have changed it from 0xFE. Without an options object
    // the state counts as 0xFE, so that case ends in the warning as well.
    const BYTE state = options ? options->m_updateCheckState : BYTE(0xFE);
    if (state == 0) {
        CheckForUpdatesNow(m_hWnd);
        return;
    }
    // The state is the web library's set-up result: only a failed set-up comes here.
    QLOG_ERROR(HRESULT(state), u"Update check");
    WarningMessageBox(u"Unable to check for updates.", m_hWnd);
}

void CAboutDialog::OnIconDoubleClick()
{
    bool beta = false;
    const DWORD version = GetModuleVersion(nullptr, &beta);
    // The exact version replaces the version line and stays until the box is closed.
    SetDlgItemText(IDC_ABOUT_VERSION, FormatAboutVersionDetail(version, beta));
}

void CAboutDialog::OnDestroy()
{
    if (CWnd* icon = GetDlgItem(IDC_ABOUT_ICON)) {
        // Setting a null icon detaches the current one and returns its handle, so the control no
        // longer refers to the icon when it is destroyed. This needs the control, hence it comes
        // before the base class's handling.
        if (HICON shown = HICON(icon->SendMessage(STM_SETICON, 0)))
            DestroyIcon(shown);
    }
    CDialogSpecial::OnDestroy();
    DeleteGdiObjects();
    TrimWorkingSet();
}

void CAboutDialog::DeleteGdiObjects()
{
    m_versionFont.DeleteObject();
    m_nameFont.DeleteObject();
    if (m_windowBrush)
        DeleteObject(m_windowBrush);
    // Cleared so that the call from the destructor does not delete the same brush twice.
    m_windowBrush = nullptr;
}

void ShowAboutBox(HWND owner)
{
    // Declared outside the try block, so the modal state still holds while the catch block shows
    // its message. It ends on return, which for the modeless box is while the box is still open.
    EnterModalState modal(owner);
    try {
        if (owner) {
            CAboutDialog box(CWnd::FromHandle(owner));
            const INT_PTR result = box.DoModal();
            if (result == kDialogFailed || result == kDialogAborted)
                ShowErrorCodeMessage(kNotEnoughMemory, owner);
            return;
        }
        auto* box = new CAboutDialog();
        // Must be set before CreateModeless, as this box has no main window behind it and takes
        // its caption icon from here.
        box->m_nIconId = kAboutCaptionIconId;
        // Once created, the box deletes itself when closed; only after a failed creation is it
        // still this function's to delete.
        if (!box->CreateModeless())
            delete box;
    } catch (const std::bad_alloc&) {
        ShowErrorCodeMessage(kNotEnoughMemory, owner);
    }
}
