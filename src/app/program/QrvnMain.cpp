// qrvn: the program. On an X display the windows, the notification-area icon and the hot keys go
// through the GTK backend; without one (QRVN_DISPLAY=none, or no display to open) the program runs
// display-less, which the tests and a server without a desktop use. QRVN_READY_FILE names a file the
// program writes once its start-up is over ("running", "handed over", "not handed over" or "ended"), so
// that a script can wait for it. QRVN_PAINTED_FILE names a file it writes ("painted") once the main
// window's first paint is on screen (display-less: once its paints are done and the program is idle),
// or, without a main window, once the start-up is over.
#include "app/CApp.h"
#include "app/InstallLayout.h"
#include "backend/gtk/CGtkBackend.h"
#include "app/CMessageBoxEx.h"
#include "db/SignalShutdown.h"
#include "platform/kernel/SessionBus.h"
#include "platform/window/MessageBoxPresenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

bool WantsDisplay()
{
    const char* choice = std::getenv("QRVN_DISPLAY");
    if (choice && std::strcmp(choice, "none") == 0)
        return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

void WriteSignalFile(const char* variable, const char* outcome)
{
    const char* path = std::getenv(variable);
    if (!path || !*path)
        return;
    const std::string temporary = std::string(path) + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << outcome << "\n";
    }
    std::rename(temporary.c_str(), path);
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything reads a setting: where the machine-wide settings live for this user.
    ChooseMachineFolders();

    std::unique_ptr<CGtkBackend> backend;
    CAppMessageBoxPresenter boxes;
    IMessageBoxPresenter* previousBoxes = nullptr;
    if (WantsDisplay()) {
        // Without a session bus GTK's accessibility bridge would try to start one (dbus-launch) and warn.
        if (!platform::HasSessionBus())
            ::setenv("NO_AT_BRIDGE", "1", 0);
        std::string error;
        backend = CGtkBackend::Open(error);
        if (!backend) {
            std::fprintf(stderr, "qrvn: no display (%s); running without windows\n", error.c_str());
        } else {
            previousBoxes = SetMessageBoxPresenter(&boxes);
            // The backend ends the session on SIGTERM, SIGINT and SIGHUP, and the program closes its own
            // database sessions on the way: the database client must not cut them under it.
            LeaveSignalsToTheProgram();
        }
    }

    int code = 0;
    {
        CApp app;
        app.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        app.SetStartupDoneHandler([](const char* outcome) { WriteSignalFile("QRVN_READY_FILE", outcome); });
        app.SetFirstPaintHandler([] { WriteSignalFile("QRVN_PAINTED_FILE", "painted"); });
        if (backend) {
            app.SetScreenReportsDraws(true);
            backend->SetDrawObserver([&app](HWND window) { app.NoteWindowDrawn(window); });
        }
        code = app.InitInstance() ? app.Run() : app.ExitInstance();
    }
    if (backend) {
        backend->SetDrawObserver(nullptr);
        SetMessageBoxPresenter(previousBoxes);
    }
    return code;
}
