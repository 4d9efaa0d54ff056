/*
 * Turns a text, a string id or a result code into a message box and hands back its answer. The
 * error, information and warning functions pick a style and a way to build the text; ShowFramedBox
 * then enters the modal state, builds the text and shows the box. The WithLogs forms choose a
 * visible owner first and run the prepare-logs command after a Yes, and the result-code forms look
 * their text up and call those. ShowMessageBox picks between two kinds of box by its type, and
 * ApplyRtlLayout works on dialogs.
 */
#include "core/windowing/MessageBoxes.h"

#include "core/log/ResultCodeTexts.h"
#include "core/text/CStringTable.h"
#include "core/windowing/CWindowManager.h"
#include "core/log/CoreOptions.h"
#include "core/windowing/CoreWindows.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "core/log/ProductInfo.h"
#include "core/windowing/WindowHelpers.h"

#include <functional>
#include <iterator>

namespace {

constexpr const char16_t* kPrepareLogsQuestion = u"\n\nDo you want to prepare log files?";
constexpr DWORD kRtlExStyles = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;

// The application's help prompt context for the lifetime of a box with a Help button.
class HelpContextScope {
public:
    // A context of 0 makes the scope inactive, so a box without Help leaves the value of a box
    // already up untouched.
    explicit HelpContextScope(DWORD helpContext) : m_active(helpContext != 0)
    {
        if (m_active)
            GetCoreWindows().helpPromptContext = helpContext;
    }
    ~HelpContextScope()
    {
        if (m_active)
            GetCoreWindows().helpPromptContext = 0;
    }
    HelpContextScope(const HelpContextScope&) = delete;
    HelpContextScope& operator=(const HelpContextScope&) = delete;

private:
    bool m_active;
};

// Boxes owned by nothing or by the framework's main window stay above every window, so an error
// raised while the program is in the background is not hidden behind another program.
UINT TopmostStyle(HWND owner)
{
    return owner == nullptr || owner == GetCoreWindows().frameworkMainWnd ? MB_TOPMOST : 0;
}

CString WithLogsQuestion(const CString& text, BOOL askLogs)
{
    return askLogs ? text + kPrepareLogsQuestion : text;
}

int ShowFramedBox(HWND owner, const std::function<CString()>& buildText, UINT style, DWORD helpContext = 0)
{
    EnterModalState modal(owner); // also when building the box throws
    // Built inside the modal state but before the help context is set, so a text that cannot be
    // built leaves no context behind.
    const CString text = buildText();
    HelpContextScope help(helpContext);
    return MessageBoxW(owner, text, product::kName, style);
}

// A box shown when the caller may have no visible window: the owner is the program's active
// window instead.
HWND ChooseVisibleOwner(HWND owner)
{
    if (owner && IsWindowVisible(owner))
        return owner;
    return GetActiveOwnerWindow();
}

int RunPrepareLogsOnYes(int answer, BOOL askLogs, HWND owner)
{
    if (!askLogs || answer != IDYES)
        return answer;
    const auto& prepareLogs = GetCoreWindows().prepareLogs;
    // Without an installed command the answer stays IDYES.
    if (!prepareLogs)
        return answer;
    // The command gets the caller's own owner, not the window that replaced it for the box.
    return prepareLogs(owner ? owner : GetActiveOwnerWindow());
}

bool IsEditControl(HWND window)
{
    char16_t className[16] = {};
    // A longer class name is cut to 15 characters, so it can never compare equal to the four of
    // "edit".
    if (GetClassNameW(window, className, static_cast<int>(std::size(className))) <= 0)
        return false;
    return platform::CompareNoCase(className, u"edit") == 0;
}

void AddRtlStyles(HWND window)
{
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // WS_EX_RIGHT marks a window as done, so a second call changes nothing.
    if (!(exStyle & WS_EX_RIGHT))
        SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | kRtlExStyles);
}

} // namespace

int ErrorMessageBox(const CString& text, HWND owner, BOOL askLogs)
{
    const UINT style = MB_ICONERROR | (askLogs ? MB_YESNO : MB_OK) | TopmostStyle(owner);
    return ShowFramedBox(owner, [&] { return WithLogsQuestion(text, askLogs); }, style);
}

int InfoMessageBox(const CString& text, HWND owner)
{
    // MB_OK is 0, so the icon flag alone gives a box with a single OK button.
    return ShowFramedBox(owner, [&] { return text; }, MB_ICONINFORMATION);
}

int InfoMessageBoxRes(UINT stringId, HWND owner)
{
    return ShowFramedBox(owner, [&] { return LoadResourceString(stringId); }, MB_ICONINFORMATION);
}

int WarningMessageBox(const CString& text, HWND owner, DWORD helpContext, BOOL askLogs)
{
    const UINT style = MB_ICONWARNING | (askLogs ? MB_YESNO : MB_OK) | TopmostStyle(owner) | (helpContext ? MB_HELP : 0);
    return ShowFramedBox(owner, [&] { return WithLogsQuestion(text, askLogs); }, style, helpContext);
}

int WarningMessageBoxRes(UINT stringId, HWND owner, DWORD helpContext)
{
    const UINT style = MB_ICONWARNING | TopmostStyle(owner) | (helpContext ? MB_HELP : 0);
    return ShowFramedBox(owner, [&] { return LoadResourceString(stringId); }, style, helpContext);
}

int ErrorMessageBoxWithLogs(const CString& text, HWND owner, BOOL askLogs)
{
    const int answer = ErrorMessageBox(text, ChooseVisibleOwner(owner), askLogs);
    return RunPrepareLogsOnYes(answer, askLogs, owner);
}

int WarningMessageBoxWithLogs(const CString& text, HWND owner, BOOL askLogs)
{
    const int answer = WarningMessageBox(text, ChooseVisibleOwner(owner), 0, askLogs);
    return RunPrepareLogsOnYes(answer, askLogs, owner);
}

int ShowErrorCodeMessage(HRESULT code, HWND owner, BOOL askLogs)
{
    int unexpected = 0;
    const CString text = GetErrorMessageText(code, unexpected);
    if (text.IsEmpty())
        return 0;
    // The lookup fills unexpected, which turns the question on when the caller did not ask for it.
    return ErrorMessageBoxWithLogs(text, owner, askLogs ? askLogs : unexpected);
}

int ShowWarningCodeMessage(HRESULT code, HWND owner, BOOL askLogs)
{
    int unexpected = 0;
    const CString text = GetErrorMessageText(code, unexpected);
    if (text.IsEmpty())
        return 0;
    return WarningMessageBoxWithLogs(text, owner, askLogs ? askLogs : unexpected);
}

int ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    if (!caption || !*caption)
        caption = product::kName;
    // Types with a Cancel or Abort button need the program's own dialog; MB_YESNO (4) and MB_OK
    // have no bit of 3 and are plain system boxes.
    if ((type & 3) == 0)
        return MessageBoxW(owner, text, caption, type);
    // MB_RETRYCANCEL, for one, is 5, and 5 & 3 is 1, so it comes here; MB_YESNO with MB_ICONERROR
    // is 0x14, which gives 0 and takes the system box.
    return ShowProgramMessageDialog(owner, text, caption, type);
}

void ApplyRtlLayout(HWND window)
{
    if (!GetCoreOptions()->rightToLeftLayout || !IsWindow(window))
        return;
    AddRtlStyles(window);
    // Walks the direct children in sibling order; edit controls nested deeper are not reached.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsEditControl(child))
            AddRtlStyles(child);
    }
}
