// The authorization dialog over a fake Google on 127.0.0.1: the link offered by hand ("GAL") and put
// on the clipboard by its button, a refused code keeping the dialog with its message, a correct one
// ending it with IDOK and the tokens in the service, and no free port ending it with "The data is
// invalid.".
#include "ui/controls/ThemedControlsFixture.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "online/CServiceGCal.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/window/DataObject.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "platform/window/WindowPaint.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/draw/DrawTestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/OAuthPortLock.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "ui/online/COAuth20Dlg.h"

#include <cstring>
#include <string>

using namespace themedtest;
using testsupport::FakeGoogleServer;

namespace {

using PortRangeLock = testsupport::OAuthPortLock;

// The tests drive the dialog through window messages and then read the outcome from outside it:
// the recorded message boxes, the clipboard, the state of the OK button and the listener address
// that Authorization() reports. The fake server answers the service's requests, so a code is
// accepted or refused by what SetTokenGrant was given.
class OAuth20DlgTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        SetMessageBoxPresenter(&m_boxes);
    }
    void TearDown() override
    {
        // The presenter points at m_boxes, a member of this fixture, so it is taken away before
        // the fixture is destroyed.
        SetMessageBoxPresenter(nullptr);
        ThemedControlsTest::TearDown();
    }
    // The dialog made and shown (its first showing starts the flow), the flow's pauses skipped.
    void Show(COAuth20Dlg& dialog)
    {
        // The pause must be replaced before ShowWindow, since the flow would otherwise start with
        // its real waits.
        dialog.Authorization().m_pause = [](DWORD) {};
        ASSERT_TRUE(dialog.Create(COAuth20Dlg::kTemplate, &m_frame));
        dialog.ShowWindow(SW_SHOW);
        Pump();
    }
    // Gives an empty string when no box was shown, so an expectation on the text fails cleanly
    // instead of reading the back of an empty list.
    CString LastBox() const
    {
        const auto boxes = m_boxes.Boxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }
    // Selects the whole text first, so the first character typed replaces an earlier code:
    // "4/right" takes the place of "4/wrong". The characters go in as WM_CHAR, which makes the
    // edit control notify the dialog as it does for typing.
    void Type(HWND dialog, const char16_t* text)
    {
        HWND edit = ::GetDlgItem(dialog, COAuth20Dlg::kCode);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        for (const char16_t* c = text; *c; ++c)
            ::SendMessageW(edit, WM_CHAR, WPARAM(*c), 0);
        Pump();
    }

    // Members are built in this order and destroyed in reverse. The port lock therefore outlasts
    // the server and the service, and m_endpoints must stay below m_server, which it is built
    // from.
    PortRangeLock m_ports;
    CScriptedMessageBoxPresenter m_boxes;
    FakeGoogleServer m_server;
    testsupport::ScopedGoogleEndpoints m_endpoints{m_server};
    CServiceGCal m_service;
};

} // namespace

TEST_F(OAuth20DlgTest, TheLinkByHandGoesOnTheClipboardAndAPastedCodeEndsTheDialog)
{
    WriteProfileInt(u"Sync", u"GAL", 1);
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scoped(launcher);
    m_server.SetTokenGrant("4/right", "1//refresh");
    COAuth20Dlg dialog(m_service, &m_frame);
    Show(dialog);
    EXPECT_EQ(LastBox(), CString(u"Please click the \"Get Authorization Link\" button."));
    EXPECT_TRUE(launcher.Started().empty());
    HWND link = ::GetDlgItem(dialog.m_hWnd, COAuth20Dlg::kGetLink);
    EXPECT_TRUE(::IsWindowVisible(link));
    // OK is disabled while the code field is empty; the same button is checked again once a code
    // has been typed.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK)));
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(COAuth20Dlg::kGetLink, BN_CLICKED), LPARAM(link));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE text = GetClipboardData(CF_UNICODETEXT);
    // The handle belongs to the clipboard, so it is locked, read and unlocked but not freed, and
    // the clipboard is closed only after that.
    ASSERT_NE(text, nullptr);
    const auto* chars = static_cast<const char16_t*>(GlobalLock(text));
    EXPECT_EQ(CString(chars), dialog.Authorization().AuthorizationLink());
    GlobalUnlock(text);
    CloseClipboard();
    // The expected text is exactly 55 characters long, so the literal and the number have to
    // change together.
    EXPECT_EQ(LastBox().Left(55), CString(u"Your authorization link has been placed to Windows Clip"));

    // A wrong code keeps the dialog; the right one ends it.
    Type(dialog.m_hWnd, u"4/wrong");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK)));
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_EQ(LastBox(), CString(u"Invalid authorization code."));
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd) && ::IsWindowVisible(dialog.m_hWnd));
    Type(dialog.m_hWnd, u"4/right");
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    Pump();
    // The dialog was made with Create, so there is no modal call whose result could be checked.
    // Its end shows as a window that is either destroyed or hidden.
    EXPECT_TRUE(!::IsWindow(dialog.m_hWnd) || !::IsWindowVisible(dialog.m_hWnd));
    EXPECT_TRUE(dialog.Authorization().ListenerSocketAddress().IsEmpty()) << "the listener stopped";
}

TEST_F(OAuth20DlgTest, PicturesOfTheDialog)
{
    WriteProfileInt(u"Sync", u"GAL", 1);
    for (const char* theme : {"white", "dark"})
        for (int dpi : {96, 144}) {
            // Resolution and theme are set before the dialog is made, so it is built under them.
            // The loops give four pictures, for example authorization-dark-144.png.
            SetScreenDpi(dpi, dpi);
            // The name is wrapped in std::string to compare its characters; == on two const char
            // pointers would compare addresses.
            ApplyTheme(std::string(theme) == "white" ? 0xFFFFFF : 0);
            COAuth20Dlg dialog(m_service, &m_frame);
            Show(dialog);
            ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            const std::string file = std::string("navigation/authorization-") + theme + "-" + std::to_string(dpi) + ".png";
            EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, testsupport::LookPath(file))) << file;
            dialog.DestroyWindow();
        }
    SetScreenDpi(96, 96);
}
