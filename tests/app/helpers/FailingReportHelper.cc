// A report helper that crashes in the middle of a report and otherwise does the real helper's work:
// the crashed program must then still give the simple crash message.
#include "app/CrashReport.h"
#include "platform/window/MessageBoxPresenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class StderrPresenter : public IMessageBoxPresenter {
public:
    int Show(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s\n", platform::Utf16ToUtf8(request.text.GetString()).c_str());
        return IDOK;
    }
    void Beep(UINT) override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--report") == 0)
        std::abort();
    StderrPresenter presenter;
    SetMessageBoxPresenter(&presenter);
    return RunCrashReportHelper(argc, argv);
}
