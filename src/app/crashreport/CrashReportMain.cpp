// qrvn-crashreport: reports the crash of a copy of the program that waits for it (CrashReport.h).
// On an X display (unless QRVN_DISPLAY=none) the crash dialog asks the user to describe what happened
// and to send the report, and the boxes are windows; without one, message boxes go to the standard
// error stream, so a report still tells the user.
#include "app/AppImageResources.h"
#include "app/CDumpDlg.h"
#include "app/CMessageBoxEx.h"
#include "app/CrashReport.h"
#include "backend/gtk/CGtkBackend.h"
#include "platform/window/MessageBoxPresenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

class StderrPresenter : public IMessageBoxPresenter {
public:
    int Show(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s\n", platform::Utf16ToUtf8(request.text.GetString()).c_str());
        std::fflush(stderr);
        return DefaultMessageBoxAnswer(request.type);
    }
    void Beep(UINT) override {}
};

bool WantsDisplay()
{
    const char* choice = std::getenv("QRVN_DISPLAY");
    if (choice && std::strcmp(choice, "none") == 0)
        return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool AskOnTheDisplay(const CString& productName, const CString& archivePath, CString& description)
{
    return RunCrashDialog(productName, archivePath, description);
}

} // namespace

int main(int argc, char** argv)
{
    StderrPresenter textBoxes;
    CAppMessageBoxPresenter windowBoxes;
    SetMessageBoxPresenter(&textBoxes);
    std::unique_ptr<CGtkBackend> backend;
    if (WantsDisplay()) {
        std::string error;
        backend = CGtkBackend::Open(error);
        if (backend) {
            RegisterAppImageResources();
            SetMessageBoxPresenter(&windowBoxes);
            SetCrashReportDialog(&AskOnTheDisplay);
        }
    }
    const int code = RunCrashReportHelper(argc, argv);
    SetMessageBoxPresenter(nullptr);
    return code;
}
