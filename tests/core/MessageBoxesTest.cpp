/*
 * Exercises the message box functions against a scripted presenter that records each request and
 * supplies the button answer, so nothing appears on screen. The functions take their default
 * owner, help context, modal count and log command from the one shared record behind
 * GetCoreWindows, which the tests fill in. The fixture saves that record before each test and
 * restores it afterwards. Answers have to be queued, or a show hook set, before the call under
 * test.
 */
#include "core/windowing/CWindowManager.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "core/windowing/CoreWindows.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/MessageCore.h"
#include "core/log/ProductInfo.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Expected at the end of each text that offers to prepare logs. The two line breaks belong to it.
constexpr const char16_t* kLogsQuestion = u"\n\nDo you want to prepare log files?";

HWND MakeWindow(const char16_t* className, DWORD style, DWORD exStyle = 0, HWND parent = nullptr)
{
    return CreateWindowExW(exStyle, className, u"", style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
}

// Gives a test a window class with default behaviour under a name of its choice, so windows of
// that name can be created.
void RegisterPlainClass(const char16_t* name)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass); // a name already taken by another test is as good
}

// Each test starts from the program's defaults with a scripted presenter, and puts them back.
class MessageBoxesTest : public testing::Test {
protected:
    // A full copy, taken before the test changes anything through the reference.
    void SetUp() override { m_saved = GetCoreWindows(); }
    void TearDown() override
    {
        // Restored before the windows are destroyed, so the shared record doesn't name destroyed
        // windows.
        GetCoreWindows() = m_saved;
        for (HWND window : m_windows)
            DestroyWindow(window);
    }
    HWND Window(DWORD style, HWND parent = nullptr, const char16_t* className = u"Static", DWORD exStyle = 0)
    {
        HWND window = MakeWindow(className, style, exStyle, parent);
        // Only windows without a parent are kept for destruction. The others go along with their
        // parent or owner, so destroying them too would hit dead handles.
        if (!parent)
            m_windows.push_back(window);
        return window;
    }
    MessageBoxRequest OnlyBox() const
    {
        auto boxes = presenter.Boxes();
        // A wrong count is recorded but doesn't stop the test, so an empty list needs the blank
        // request below instead of front().
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? MessageBoxRequest{} : boxes.front();
    }

    CScriptedMessageBoxPresenter presenter;
    // Declared after the presenter it refers to. Members are destroyed in reverse order, so the
    // installation ends while the presenter still exists.
    CScopedMessageBoxPresenter install{presenter};
    ScopedCoreOptions options;

private:
    CCoreWindows m_saved;
    std::vector<HWND> m_windows;
};

} // namespace

TEST_F(MessageBoxesTest, CodesWithoutTextShowNothing)
{
    // The list mixes the success values 0 and 1 with two failure codes. Asking for the logs
    // question with TRUE doesn't bring up a box either.
    for (uint32_t code : {0u, 1u, 0x80040503u, 0x800405A1u}) {
        EXPECT_EQ(ShowErrorCodeMessage(static_cast<HRESULT>(code), nullptr, TRUE), 0) << std::hex << code;
        EXPECT_EQ(ShowWarningCodeMessage(static_cast<HRESULT>(code)), 0) << std::hex << code;
    }
    EXPECT_TRUE(presenter.Boxes().empty());
}

TEST_F(MessageBoxesTest, UnknownCodeOffersLogsAndYesRunsThePrepareLogsCommand)
{
    std::vector<HWND> logsOwners;
    // The 42 differs from the button codes, so it shows below that the command's result replaces
    // the user's answer.
    GetCoreWindows().prepareLogs = [&](HWND owner) { logsOwners.push_back(owner); return 42; };
    HWND mainWindow = Window(WS_VISIBLE);
    GetCoreWindows().mainWindow = mainWindow;
    presenter.QueueReply(IDYES);

    // The question is offered although the call doesn't ask for it: for a code without a text of
    // its own, the offer is made by default.
    EXPECT_EQ(ShowErrorCodeMessage(static_cast<HRESULT>(0x80040606)), 42);

    const MessageBoxRequest box = OnlyBox();
    EXPECT_EQ(box.kind, MessageBoxKind::System);
    EXPECT_EQ(box.owner, mainWindow); // no owner given: the program's active window
    EXPECT_EQ(box.caption, CString(product::kName));
    // The mask leaves just the buttons and the icon, so other flags, such as topmost, don't matter
    // here.
    EXPECT_EQ(box.type & (MB_TYPEMASK | MB_ICONMASK), MB_YESNO | MB_ICONERROR);
    EXPECT_GT(box.text.Find(u"error code 0x80040606."), 0) << CStringA(box.text).GetString();
    EXPECT_EQ(box.text.Right(CString(kLogsQuestion).GetLength()), CString(kLogsQuestion));
    EXPECT_EQ(logsOwners, std::vector<HWND>{mainWindow});
    EXPECT_EQ(presenter.Beeps(), std::vector<UINT>{MB_ICONERROR});
}

TEST_F(MessageBoxesTest, NoToTheLogsQuestionIsReturnedAsItIs)
{
    int calls = 0;
    GetCoreWindows().prepareLogs = [&](HWND) { ++calls; return 42; };
    presenter.QueueReply(IDNO);
    // This code has a text of its own, so the question appears because of the TRUE.
    EXPECT_EQ(ShowWarningCodeMessage(static_cast<HRESULT>(0x80040553), nullptr, TRUE), IDNO);
    EXPECT_EQ(OnlyBox().text, CString(u"Internal application error.") + kLogsQuestion);
    EXPECT_EQ(OnlyBox().type & (MB_TYPEMASK | MB_ICONMASK), MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(calls, 0);
}

TEST_F(MessageBoxesTest, KnownCodeWithoutAskLogsShowsAnOkBox)
{
    int calls = 0;
    GetCoreWindows().prepareLogs = [&](HWND) { ++calls; return 42; };
    // Without this queued Yes, the test could pass merely because no one agreed to the logs.
    presenter.QueueReply(IDYES); // a stray answer must not start the command either
    ShowErrorCodeMessage(static_cast<HRESULT>(0x800405C6));
    EXPECT_EQ(OnlyBox().text, CString(u"The name already exists."));
    EXPECT_EQ(OnlyBox().type & (MB_TYPEMASK | MB_ICONMASK), MB_OK | MB_ICONERROR);
    EXPECT_EQ(calls, 0);
}

TEST_F(MessageBoxesTest, PrepareLogsWithoutCommandReturnsYes)
{
    presenter.QueueReply(IDYES);
    // With no command set there is no other result to pass on, so the button's own code comes
    // back.
    EXPECT_EQ(ErrorMessageBoxWithLogs(u"Failed.", nullptr, TRUE), IDYES);
}

TEST_F(MessageBoxesTest, BoxesOwnedByNothingOrTheMainWindowAreTopmost)
{
    HWND frameworkMain = Window(WS_VISIBLE);
    HWND editor = Window(WS_VISIBLE);
    GetCoreWindows().frameworkMainWnd = frameworkMain;
    // Three owners for the error box: none, the main window and another window. Only the last is
    // enough to keep the box from being topmost.
    ErrorMessageBox(u"a");
    ErrorMessageBox(u"b", frameworkMain);
    ErrorMessageBox(u"c", editor);
    WarningMessageBox(u"d");
    WarningMessageBox(u"e", editor);
    InfoMessageBox(u"f");

    const auto boxes = presenter.Boxes();
    ASSERT_EQ(boxes.size(), 6u);
    // MB_OK is zero, so the whole type can be compared with just the icon and the topmost flag.
    EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_TOPMOST);
    EXPECT_EQ(boxes[1].type, MB_ICONERROR | MB_TOPMOST);
    EXPECT_EQ(boxes[2].type, MB_ICONERROR);
    EXPECT_EQ(boxes[2].owner, editor);
    EXPECT_EQ(boxes[3].type, MB_ICONWARNING | MB_TOPMOST);
    EXPECT_EQ(boxes[4].type, MB_ICONWARNING);
    EXPECT_EQ(boxes[5].type, MB_ICONINFORMATION); // information boxes are never topmost
}

TEST_F(MessageBoxesTest, HelpContextHoldsOnlyWhileTheWarningIsUp)
{
    DWORD contextDuringBox = 0;
    // The hook runs while the box counts as open, the one moment at which the context can be seen.
    presenter.onShow = [&](const MessageBoxRequest&) { contextDuringBox = GetCoreWindows().helpPromptContext; return 0; };
    WarningMessageBox(u"Check the settings.", nullptr, 1234);
    EXPECT_EQ(contextDuringBox, 1234u);
    EXPECT_EQ(GetCoreWindows().helpPromptContext, 0u);
    // A help context other than 0 adds the Help button. The call with 0 further down gets none.
    EXPECT_EQ(OnlyBox().type, MB_ICONWARNING | MB_TOPMOST | MB_HELP);

    // OnlyBox expects a single request, so the first one has to go.
    presenter.Clear();
    WarningMessageBoxRes(59101, nullptr, 0);
    EXPECT_EQ(OnlyBox().text, CString(u"The data is invalid."));
    EXPECT_EQ(OnlyBox().type, MB_ICONWARNING | MB_TOPMOST);
}

TEST_F(MessageBoxesTest, ModalStateBracketsEachBoxAndEndsWhenTheBoxThrows)
{
    CWindowManager manager;
    GetCoreWindows().windowManager = &manager;
    // Starts at a value that can't be a count, so a hook that didn't run would show.
    LONG levelDuringBox = -1;
    presenter.onShow = [&](const MessageBoxRequest&) { levelDuringBox = manager.GetModalCount(); return 0; };
    InfoMessageBoxRes(59107);
    EXPECT_EQ(levelDuringBox, 1);
    EXPECT_EQ(manager.GetModalCount(), 0);
    EXPECT_EQ(OnlyBox().text, CString(u"Internal application error."));

    // The return type must be spelled out: a lambda that only throws would be deduced as void and
    // would not fit the hook.
    presenter.onShow = [&](const MessageBoxRequest&) -> int { throw std::runtime_error("no display"); };
    EXPECT_THROW(WarningMessageBox(u"x", nullptr, 77), std::runtime_error);
    // Both the modal count and the help context must be undone on the way out of the exception, or
    // later code would still believe a box was open.
    EXPECT_EQ(manager.GetModalCount(), 0);
    EXPECT_EQ(GetCoreWindows().helpPromptContext, 0u);
}

TEST_F(MessageBoxesTest, HiddenOwnerIsReplacedByTheActivePopupButKeepsThePrepareLogsCall)
{
    std::vector<HWND> logsOwners;
    GetCoreWindows().prepareLogs = [&](HWND owner) { logsOwners.push_back(owner); return 5; };
    HWND hiddenFrame = Window(0);
    HWND popup = Window(WS_VISIBLE | WS_POPUP, hiddenFrame);
    // Makes the pop-up the last active one of its owner, which is how it is found from the hidden
    // frame.
    SetActiveWindow(popup);
    GetCoreWindows().hiddenFrame = hiddenFrame;
    HWND hiddenEditor = Window(0);
    HWND visibleEditor = Window(WS_VISIBLE);

    // One answer is enough, since the second box passes FALSE and asks nothing.
    presenter.QueueReply(IDYES);
    EXPECT_EQ(ErrorMessageBoxWithLogs(u"Failed.", hiddenEditor, TRUE), 5);
    WarningMessageBoxWithLogs(u"Careful.", visibleEditor, FALSE);

    const auto boxes = presenter.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, popup); // the hidden frame's last active pop-up
    // A visible owner is kept, even though the pop-up is still the active window.
    EXPECT_EQ(boxes[1].owner, visibleEditor);
    EXPECT_EQ(logsOwners, std::vector<HWND>{hiddenEditor}); // the command runs for the caller's window
}

TEST_F(MessageBoxesTest, ShowMessageBoxPicksTheBoxByItsButtons)
{
    // Boxes with only OK, or with Yes and No, go to the system. Each set with a Cancel button, and
    // Abort, Retry, Ignore, goes to the program's own dialog. The icon has no say: MB_ICONQUESTION
    // occurs on both sides.
    const struct {
        UINT type;
        MessageBoxKind kind;
    } cases[] = {
        {MB_OK, MessageBoxKind::System},
        {MB_YESNO | MB_ICONQUESTION, MessageBoxKind::System},
        {MB_OKCANCEL, MessageBoxKind::ProgramDialog},
        {MB_ABORTRETRYIGNORE, MessageBoxKind::ProgramDialog},
        {MB_YESNOCANCEL | MB_ICONQUESTION, MessageBoxKind::ProgramDialog},
        {MB_RETRYCANCEL, MessageBoxKind::ProgramDialog},
        {MB_CANCELTRYCONTINUE, MessageBoxKind::ProgramDialog},
    };
    for (const auto& c : cases) {
        presenter.Clear();
        ShowMessageBox(nullptr, u"Save changes?", nullptr, c.type);
        EXPECT_EQ(OnlyBox().kind, c.kind) << c.type;
        // The type reaches the presenter unchanged, with no topmost flag added although there is
        // no owner.
        EXPECT_EQ(OnlyBox().type, c.type);
        EXPECT_EQ(OnlyBox().caption, CString(product::kName));
    }
    presenter.Clear();
    // An empty caption counts as none, just like null, and the product name is used.
    ShowMessageBox(nullptr, u"x", u"", MB_OK);
    ShowMessageBox(nullptr, u"x", u"Import", MB_OK);
    EXPECT_EQ(presenter.Boxes()[0].caption, CString(product::kName));
    EXPECT_EQ(presenter.Boxes()[1].caption, CString(u"Import"));
}

TEST_F(MessageBoxesTest, RtlLayoutStylesTheDialogAndItsEditControls)
{
    RegisterPlainClass(u"Edit");
    RegisterPlainClass(u"Button");
    constexpr DWORD kRtl = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    HWND dialog = Window(WS_POPUP);
    // The class name is given as EDIT, edit and Edit, so finding edit controls must not depend on
    // case.
    HWND edit = MakeWindow(u"EDIT", WS_CHILD, WS_EX_CLIENTEDGE, dialog);
    HWND rightEdit = MakeWindow(u"edit", WS_CHILD, WS_EX_RIGHT, dialog);
    HWND button = MakeWindow(u"Button", WS_CHILD, 0, dialog);
    HWND group = MakeWindow(u"Static", WS_CHILD, 0, dialog);
    // The parent is the group and not the dialog, which puts this control one level too deep to be
    // styled.
    HWND nestedEdit = MakeWindow(u"Edit", WS_CHILD, 0, group);
    auto exStyle = [](HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_EXSTYLE)); };

    ApplyRtlLayout(dialog); // option off
    EXPECT_EQ(exStyle(dialog), 0u);
    EXPECT_EQ(exStyle(edit), DWORD(WS_EX_CLIENTEDGE));

    options.Change([](CCoreOptions& o) { o.rightToLeftLayout = true; });
    ApplyRtlLayout(dialog);
    EXPECT_EQ(exStyle(dialog), kRtl);
    // The new bits are added to the existing style, so the client edge remains.
    EXPECT_EQ(exStyle(edit), WS_EX_CLIENTEDGE | kRtl);
    EXPECT_EQ(exStyle(rightEdit), DWORD(WS_EX_RIGHT)); // already right-aligned: left as it is
    EXPECT_EQ(exStyle(button), 0u);
    EXPECT_EQ(exStyle(nestedEdit), 0u); // only direct children
    ApplyRtlLayout(nullptr);            // no window: nothing to do
}
