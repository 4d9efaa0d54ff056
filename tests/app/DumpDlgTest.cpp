// The crash dialog without a display: it comes up with only the headline and the red wait text, shows
// the report part once it is on screen, and gives the description back only when the user asks to send.
#include "app/AppImageResources.h"
#include "app/AppResourceIds.h"
#include "app/CDumpDlg.h"
#include "draw/Gdi.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Reads each child's own WS_VISIBLE bit. IsWindowVisible would also ask the parent, and during
// initialisation the dialog is not on screen yet, so it would call every control hidden.
std::set<int> VisibleControls(HWND dialog)
{
    std::set<int> visible;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)
            visible.insert(GetDlgCtrlID(child));
    return visible;
}

// The structure starts zeroed, so a font that cannot be read gives weight 0.
int FontWeight(HWND control)
{
    LOGFONTW font{};
    GetObjectW(HFONT(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfWeight;
}

// Records what the dialog shows when its initialisation is over, before it has been on screen.
class CFirstLookDumpDlg : public CDumpDlg {
public:
    using CDumpDlg::CDumpDlg;
    std::set<int> visibleAtStart;

protected:
    BOOL OnInitDialog() override
    {
        // The base class sets the controls up first; the snapshot is of the state it leaves
        // behind.
        const BOOL result = CDumpDlg::OnInitDialog();
        visibleAtStart = VisibleControls(m_hWnd);
        return result;
    }
};

} // namespace

TEST(DumpDlg, ShowsTheWaitTextFirstAndTheReportOnceOnScreen)
{
    RegisterAppImageResources();
    CFirstLookDumpDlg dialog(u"Quorvane", u"/tmp/report.zip");
    testsupport::CKeyScript script;
    std::set<int> visibleLater;
    CString caption;
    COLORREF waitColor = 0;
    int headlineWeight = 0, tellUsWeight = 0, describeWeight = 0;
    RECT client{}, topLine{}, bottomLine{};
    bool focusOnDescription = false, topmost = false, icon = false;
    HWND shown = nullptr;
    // Only queues the steps: they run from onIdle while DoModal is looping. The look has to come
    // before Escape, because the windows are gone once the dialog has closed.
    script.Check([&] {
        visibleLater = VisibleControls(shown);
        caption = CWnd::FromHandle(shown)->GetWindowText();
        headlineWeight = FontWeight(GetDlgItem(shown, IDC_CRASH_HEADLINE));
        tellUsWeight = FontWeight(GetDlgItem(shown, IDC_CRASH_TELL_US));
        describeWeight = FontWeight(GetDlgItem(shown, IDC_CRASH_DESCRIBE));
        HDC dc = CreateCompatibleDC(nullptr);
        // A static control asks its parent for its colours with this message. Sending it with a
        // memory DC makes the dialog put its text colour into that DC, where it can be read
        // without painting.
        SendMessageW(shown, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(GetDlgItem(shown, IDC_CRASH_WAIT)));
        waitColor = GetTextColor(dc);
        DeleteDC(dc);
        GetClientRect(shown, &client);
        GetWindowRect(GetDlgItem(shown, IDC_CRASH_TOP_LINE), &topLine);
        GetWindowRect(GetDlgItem(shown, IDC_CRASH_BOTTOM_LINE), &bottomLine);
        focusOnDescription = GetFocus() == GetDlgItem(shown, IDC_CRASH_DESCRIPTION);
        topmost = (GetWindowLongPtrW(shown, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        icon = SendMessageW(GetDlgItem(shown, IDC_CRASH_ICON), STM_GETICON, 0, 0) != 0;
    }).Press(VK_ESCAPE);
    dialog.onIdle = [&](HWND window) {
        // Set before Next, since the queued check works on this window.
        shown = window;
        script.Next();
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    EXPECT_EQ(dialog.visibleAtStart, (std::set<int>{IDC_CRASH_BAND, IDC_CRASH_HEADLINE, IDC_CRASH_ICON,
                                                    IDC_CRASH_TOP_LINE, IDC_CRASH_WAIT}));
    // The wait text has left the set, and the report's controls and both buttons have joined it.
    EXPECT_EQ(visibleLater, (std::set<int>{IDC_CRASH_BAND, IDC_CRASH_HEADLINE, IDC_CRASH_ICON, IDC_CRASH_TOP_LINE,
                                           IDC_CRASH_REPORT_MADE, IDC_CRASH_TELL_US, IDC_CRASH_DESCRIBE,
                                           IDC_CRASH_DESCRIPTION, IDC_CRASH_BOTTOM_LINE, IDOK, IDCANCEL}));
    EXPECT_EQ(caption, CString(u"Quorvane - Application Error"));
    EXPECT_EQ(waitColor, RGB(255, 0, 0));
    EXPECT_EQ(headlineWeight, FW_BOLD);
    EXPECT_EQ(tellUsWeight, FW_BOLD);
    EXPECT_LT(describeWeight, FW_BOLD);
    // A client area starts at 0, so its right edge is its width; the lines are in screen
    // coordinates, so their own width has to be computed.
    EXPECT_EQ(topLine.right - topLine.left, client.right);
    EXPECT_EQ(bottomLine.right - bottomLine.left, client.right);
    EXPECT_TRUE(focusOnDescription);
    EXPECT_TRUE(topmost);
    EXPECT_TRUE(icon);
}

TEST(DumpDlg, GivesTheDescriptionOnlyWhenTheUserAsksToSend)
{
    // The second case matters: sending with nothing typed still counts as sent and gives an empty
    // description.
    const struct {
        const char16_t* typed;
        bool send;  // by the button's mnemonic, else Escape
        bool sent;
    } cases[] = {
        {u"It crashed while I saved", true, true},
        {u"", true, true},
        {u"Never mind", false, false},
    };
    for (const auto& c : cases) {
        testsupport::CKeyScript script;
        script.Type(c.typed);
        // A system character with Alt held goes to the button's mnemonic; a plain "p" would be
        // typed into the description.
        if (c.send)
            script.Key(WM_SYSCHAR, u'p', {VK_MENU});
        else
            script.Press(VK_ESCAPE);
        // The marker tells an untouched description from an empty one that was sent.
        CString description(u"(untouched)");
        const bool sent = RunCrashDialog(u"Quorvane", u"/tmp/report.zip", description, [&](HWND) { script.Next(); });
        EXPECT_EQ(sent, c.sent) << CStringA(c.typed).GetString();
        EXPECT_EQ(description, c.sent ? CString(c.typed) : CString(u"(untouched)"));
    }
}
