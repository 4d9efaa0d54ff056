// A start of the program reduced to its single-instance part, for the tests that need two real
// processes. The first start serves the hidden frame's class with a window that reports on stdout
// what reaches it ("record <mode> <path>", "command <id>", "taskbar"); a later start hands its
// arguments over. Message boxes and beeps are reported on stdout as well ("box <text>", "beep").
// Every start reports its decision: "first <listener error>" or "ended".
#include "app/CInstanceListener.h"
#include "app/SingleInstance.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "ui/extensions/MainCommands.h"

#include <cstdio>

namespace {

UINT g_taskbarCreated = 0;

void Report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class StdoutPresenter : public IMessageBoxPresenter {
public:
    int Show(const MessageBoxRequest& request) override
    {
        Report("box " + platform::Utf16ToUtf8(request.text.GetString()));
        return IDOK;
    }
    void Beep(UINT) override { Report("beep"); }
};

LRESULT TrayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        int mode = 0;
        CString path;
        if (!ReadCommandLineRecord(copy->dwData, static_cast<const uint8_t*>(copy->lpData), copy->cbData, mode, path))
            return 0;
        Report("record " + std::to_string(mode) + " " + platform::Utf16ToUtf8(path.GetString()));
        return 1;
    }
    if (message == WM_COMMAND) {
        Report("command " + std::to_string(wParam));
        if (wParam == cmd::kExit)
            PostQuitMessage(0);
        return 0;
    }
    if (message == g_taskbarCreated && g_taskbarCreated) {
        Report("taskbar");
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    StdoutPresenter presenter;
    SetMessageBoxPresenter(&presenter);
    CSingleInstance single;
    if (single.Decide(ParseCommandLine(argc, argv)) == InstanceOutcome::EndStart) {
        Report("ended");
        return 0;
    }
    g_taskbarCreated = RegisterWindowMessageW(instance::kTaskbarCreated);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TrayProc;
    wc.lpszClassName = instance::kTrayClass;
    RegisterClassExW(&wc);
    CreateWindowExW(0, instance::kTrayClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    CInstanceListener listener;
    Report("first " + std::to_string(listener.Start(instance::kTrayClass)));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    listener.Stop();
    return 0;
}
