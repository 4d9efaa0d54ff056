// qrvn-crashreport: reports the crash of a copy of the program that waits for it (CrashReport.h).
// Message boxes go to the standard error stream as well, so a report without a display still
// tells the user.
#include "app/CrashReport.h"
#include "platform/window/MessageBoxPresenter.h"

#include <cstdio>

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

} // namespace

int main(int argc, char** argv)
{
    StderrPresenter presenter;
    SetMessageBoxPresenter(&presenter);
    return RunCrashReportHelper(argc, argv);
}
