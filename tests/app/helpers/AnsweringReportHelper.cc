// The report helper with the crash dialog answered by keys, as a user would: the test names the
// description to type in QRVN_TEST_CRASH_DESCRIPTION ("" closes the dialog with Escape). What the dialog
// showed goes to the standard error stream. A dialog that never takes its answer ends the helper after
// a minute, so a fault shows as a failed test, not a hung one.
#include "app/AppImageResources.h"
#include "app/AppResourceIds.h"
#include "app/CDumpDlg.h"
#include "app/CrashReport.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/framework/KeyScript.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool Visible(HWND dialog, unsigned id) { return IsWindowVisible(GetDlgItem(dialog, int(id))) != FALSE; }

bool AnswerByKeys(const CString& productName, const CString& archivePath, CString& description)
{
    const char* typed = std::getenv("QRVN_TEST_CRASH_DESCRIPTION");
    const std::u16string text = platform::Utf8ToUtf16(typed ? typed : "");
    testsupport::CKeyScript script;
    HWND dialog = nullptr;
    script.WaitFor([&] { return Visible(dialog, IDC_CRASH_DESCRIPTION); }).Check([&] {
        char16_t caption[256] = {};
        GetWindowTextW(dialog, caption, 256);
        std::fprintf(stderr, "caption: %s\nwait shown: %d\nfocus on the description: %d\n",
                     platform::Utf16ToUtf8(caption).c_str(), Visible(dialog, IDC_CRASH_WAIT) ? 1 : 0,
                     GetFocus() == GetDlgItem(dialog, IDC_CRASH_DESCRIPTION) ? 1 : 0);
    });
    if (text.empty())
        script.Press(VK_ESCAPE);
    else
        script.Type(text.c_str()).Press(VK_TAB).Press(VK_RETURN);
    return RunCrashDialog(productName, archivePath, description, [&](HWND shown) {
        dialog = shown;
        script.Next();
    });
}

class StderrPresenter : public IMessageBoxPresenter {
public:
    int Show(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s\n", platform::Utf16ToUtf8(request.text.GetString()).c_str());
        return DefaultMessageBoxAnswer(request.type);
    }
    void Beep(UINT) override {}
};

} // namespace

int main(int argc, char** argv)
{
    ::alarm(60);
    StderrPresenter presenter;
    SetMessageBoxPresenter(&presenter);
    RegisterAppImageResources();
    SetCrashReportDialog(&AnswerByKeys);
    const int code = RunCrashReportHelper(argc, argv);
    SetMessageBoxPresenter(nullptr);
    return code;
}
