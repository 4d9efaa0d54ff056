// The message box window behind MessageBoxW, driven by keys: every button form with its default,
// Escape and mnemonic answers, Ctrl+C, Help, the owner kept disabled while the box is up, and a look
// at the icons and wrapped text at 96 and 144 DPI.
#include "controls/ControlTestParent.h"

#include "controls/MessageBoxWindow.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/DataObject.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Ties a MessageBoxW type to the answers expected of it. The ids run from left to right, and the
// first is also the default that Return gives.
struct BoxForm {
    UINT type;
    std::vector<int> buttons;
    int escape; // 0: Escape does nothing
};

// Escape answers IDCANCEL where the form has that button and IDOK where OK stands alone.
// Abort/Retry/Ignore and Yes/No have neither, so their rows hold 0.
const BoxForm kBoxForms[] = {
    {MB_OK, {IDOK}, IDOK},
    {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 0},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    {MB_YESNO, {IDYES, IDNO}, 0},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL},
    {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCANCEL},
};

// Runs MessageBoxW with the window presenter; the script's keys go to the box's focus.
int AskBox(testsupport::CKeyScript& script, UINT type, HWND owner = nullptr, const char16_t* text = u"Save the changes?")
{
    // The presenter is declared before the scoped object that refers to it and so outlives it.
    // MessageBoxW returns once the box is answered, so the script has to be filled before the call
    // and must end by closing the box.
    CMessageBoxWindowPresenter presenter;
    presenter.onIdle = [&](HWND) { script.Next(); };
    CScopedMessageBoxPresenter scoped(presenter);
    return MessageBoxW(owner, text, u"Quorvane", type);
}

std::u16string ClipboardContents()
{
    std::u16string text;
    // An empty result stands for a clipboard that could not be opened as well as for one without
    // Unicode text.
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const char16_t*>(GlobalLock(memory));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return text;
}
} // namespace

TEST(MessageBoxWindow, EveryFormShowsItsButtonsInOrderWithTheFirstAsDefault)
{
    for (const BoxForm& form : kBoxForms) {
        testsupport::CKeyScript script;
        std::vector<int> shown;
        int focused = 0;
        script.Check([&] {
            HWND box = GetAncestor(GetFocus(), GA_ROOT);
            int lastX = -1;
            // The walk takes in each child window of the box, so one that is not a button would
            // make the list differ from the row. The rising left edges show that the child order
            // is also the order on screen.
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                RECT r;
                GetWindowRect(c, &r);
                EXPECT_GT(r.left, lastX) << form.type;
                lastX = r.left;
                shown.push_back(GetDlgCtrlID(c));
            }
            focused = GetDlgCtrlID(GetFocus());
        }).Press(VK_RETURN);
        EXPECT_EQ(AskBox(script, form.type), form.buttons.front()) << form.type;
        EXPECT_EQ(shown, form.buttons) << form.type;
        EXPECT_EQ(focused, form.buttons.front()) << form.type;
    }
}

TEST(MessageBoxWindow, EscapeAnswersCancelOrALoneOkAndOtherwiseNothing)
{
    for (const BoxForm& form : kBoxForms) {
        testsupport::CKeyScript script;
        bool stillUp = false;
        // Where Escape closes the box, stillUp has to keep its false. With MB_YESNO the box
        // ignores Escape, stillUp turns true, and the Return queued next answers IDYES.
        script.Press(VK_ESCAPE).Check([&] { stillUp = IsWindowVisible(GetAncestor(GetFocus(), GA_ROOT)) != FALSE; });
        script.Press(VK_RETURN);
        int answer = AskBox(script, form.type);
        EXPECT_EQ(answer, form.escape ? form.escape : form.buttons.front()) << form.type;
        EXPECT_EQ(stillUp, form.escape == 0) << form.type;
    }
}

TEST(MessageBoxWindow, DefaultButtonMnemonicsAndTheCloseBox)
{
    const struct {
        UINT type;
        std::function<void(testsupport::CKeyScript&)> keys;
        int answer;
    } cases[] = {
        {MB_YESNOCANCEL | MB_DEFBUTTON2, [](testsupport::CKeyScript& s) { s.Press(VK_RETURN); }, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, [](testsupport::CKeyScript& s) { s.Press(VK_RETURN); }, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON4, [](testsupport::CKeyScript& s) { s.Press(VK_RETURN); }, IDOK}, // no fourth button
        {MB_YESNO, [](testsupport::CKeyScript& s) { s.Key(WM_CHAR, u'n'); }, IDNO},
        {MB_ABORTRETRYIGNORE, [](testsupport::CKeyScript& s) { s.Key(WM_SYSCHAR, u'i', {VK_MENU}); }, IDIGNORE},
        {MB_YESNO, [](testsupport::CKeyScript& s) { s.Press(VK_TAB).Press(VK_RETURN); }, IDNO},
        {MB_OKCANCEL, [](testsupport::CKeyScript& s) { s.Act([] { PostMessageW(GetAncestor(GetFocus(), GA_ROOT), WM_CLOSE, 0, 0); }); }, IDCANCEL},
    };
    for (const auto& c : cases) {
        testsupport::CKeyScript script;
        c.keys(script);
        EXPECT_EQ(AskBox(script, c.type), c.answer) << c.type;
    }
}

TEST(MessageBoxWindow, CtrlCCopiesCaptionTextAndButtons)
{
    testsupport::CKeyScript script;
    script.Press('C', {VK_CONTROL}).Press(VK_ESCAPE);
    EXPECT_EQ(AskBox(script, MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    // Rules frame the caption, the text and the button row. Each label is followed by three
    // spaces, the last one too, and the question icon adds nothing to the text.
    EXPECT_EQ(ClipboardContents(), u"---------------------------\r\nQuorvane\r\n---------------------------\r\n"
                               u"Save the changes?\r\n---------------------------\r\nYes   No   Cancel   \r\n"
                               u"---------------------------\r\n");
}

TEST(MessageBoxWindow, TheOwnerWaitsDisabledAndHelpAsksIt)
{
    controlstest::CTestParent owner;
    // The replacement procedure must convert to a plain WNDPROC and so can capture nothing; its
    // counter and the old procedure live in statics. Their initializers run once per process, and
    // the assignments below them renew the values when the test is repeated.
    static int helps = 0;
    helps = 0;
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(owner.Hwnd(), GWLP_WNDPROC));
    static WNDPROC s_previous = previous;
    s_previous = previous;
    SetWindowLongPtrW(owner.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_HELP)
            ++helps;
        return CallWindowProcW(s_previous, h, m, w, l);
    }));
    testsupport::CKeyScript script;
    bool ownerDisabled = false;
    // Help must leave the box open, so that Return can still answer IDOK. The owner's state is
    // read while the box is up and again after the call, when it has to be enabled.
    script.Check([&] { ownerDisabled = !IsWindowEnabled(owner.Hwnd()); })
        .Check([] { SendMessageW(GetAncestor(GetFocus(), GA_ROOT), WM_COMMAND, IDHELP, 0); })
        .Press(VK_RETURN);
    EXPECT_EQ(AskBox(script, MB_OK | MB_HELP | MB_ICONINFORMATION, owner.Hwnd()), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner.Hwnd()));
    EXPECT_EQ(helps, 1);
    SetWindowLongPtrW(owner.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

TEST(MessageBoxWindow, LongTextWrapsWithinAReadableWidth)
{
    const char16_t* text = u"The database file could not be opened because another program holds it. Close the other "
                           u"program and try again, or choose another database file in the options.";
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        const UINT icons[] = {MB_ICONERROR, MB_ICONWARNING, MB_ICONQUESTION, MB_ICONINFORMATION};
        int n = 0;
        // The error icon goes with the long text, which has to wrap to stay under the upper limit;
        // the other three carry a short question. n restarts at each DPI, so the question icon at
        // 144 gives messagebox-2-144.png.
        for (UINT icon : icons) {
            testsupport::CKeyScript script;
            RECT box{};
            script.Check([&] {
                HWND window = GetAncestor(GetFocus(), GA_ROOT);
                GetWindowRect(window, &box);
                std::string name = "messagebox-" + std::to_string(n++) + "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(window, testsupport::LookPath(name)));
            }).Press(VK_ESCAPE);
            AskBox(script, MB_YESNOCANCEL | icon, nullptr, icon == MB_ICONERROR ? text : u"Delete the 3 selected items?");
            // Both limits grow with the DPI: 240 to 520 pixels at 96 become 360 to 780 at 144.
            EXPECT_LE(RectWidth(box), MulDiv(520, dpi, 96)) << dpi;
            EXPECT_GE(RectWidth(box), MulDiv(240, dpi, 96)) << dpi;
        }
    }
    // The DPI set in the loop outlasts it, so 96 is put back for the tests that follow.
    SetScreenDpi(96, 96);
}

// The theme's colours reach the box made after they are handed over: the text's area, the buttons'
// strip, a button's face and the focused button's frame; handing over none gives the system's back.
TEST(MessageBoxWindow, TheBoxTakesTheThemesColoursAndTheSystemsWithoutThem)
{
    MessageBoxColors dark;
    dark.background = RGB(35, 35, 35);
    dark.text = RGB(230, 230, 230);
    dark.strip = RGB(25, 25, 25);
    // One colour for the three face states keeps the pixel read below the same wherever the mouse
    // happens to be.
    dark.buttonFace = dark.buttonFaceHot = dark.buttonFacePressed = RGB(77, 77, 77);
    dark.buttonFrame = RGB(141, 141, 141);
    dark.buttonFrameActive = RGB(16, 161, 222);
    dark.buttonText = RGB(230, 230, 230);
    // CLR_NONE marks a colour with no exact value to compare: the system row checks only that the
    // face differs from the dark one.
    const struct {
        MessageBoxColors colors;
        COLORREF background, strip, face, focusFrame;
    } cases[] = {
        {dark, dark.background, dark.strip, dark.buttonFace, dark.buttonFrameActive},
        {MessageBoxColors{}, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE), CLR_NONE, CLR_NONE},
    };
    for (const auto& c : cases) {
        SetMessageBoxThemeColors(c.colors);
        COLORREF background = 0, strip = 0, face = 0, focusFrame = 0;
        testsupport::CKeyScript script;
        script.Check([&] {
            HWND button = GetFocus(), box = GetAncestor(button, GA_ROOT);
            RECT client{}, place{};
            GetClientRect(box, &client);
            GetClientRect(button, &place);
            // The box is sampled near its top left corner for the text area and two pixels above
            // its bottom for the strip. On the button, column 4 is face and column 0 is frame, in
            // the active colour because this button has the focus.
            background = testsupport::WindowPixel(box, POINT{2, 2});
            strip = testsupport::WindowPixel(box, POINT{2, client.bottom - 2});
            face = testsupport::WindowPixel(button, POINT{4, place.bottom / 2});
            focusFrame = testsupport::WindowPixel(button, POINT{0, place.bottom / 2});
        }).Press(VK_ESCAPE);
        AskBox(script, MB_OKCANCEL | MB_ICONWARNING);
        EXPECT_EQ(background, c.background);
        EXPECT_EQ(strip, c.strip);
        if (c.face != CLR_NONE) {
            EXPECT_EQ(face, c.face);
            EXPECT_EQ(focusFrame, c.focusFrame);
        } else {
            EXPECT_NE(face, dark.buttonFace); // the system's light button
        }
    }
    SetMessageBoxThemeColors(MessageBoxColors{});
}
