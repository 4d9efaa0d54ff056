// BenchProgram: the real program started in the benchmark's process as the journeys start it
// (JourneyProgram: display-less, its own start-up on a temporary account, every message box answered
// from a script), its main window opened from the tray and made the foreground window. The account's
// database is the one the first start makes, or a copy of a cached database file given to it.
#pragma once

#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "journeys/JourneyProgram.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DatabaseCache.h"
#include "ui/mainframe/CMainWnd.h"

#include <filesystem>
#include <memory>
#include <string>

struct BenchProgram {
    // cachedDatabase: a file of the build tree's database cache (DatabaseCache.h) the account starts on,
    // or empty for the database of a first start.
    explicit BenchProgram(const std::string& cachedDatabase = std::string())
    {
        WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
        SetWorkerCompletionPause(0);
        if (!cachedDatabase.empty()) {
            const std::filesystem::path path(
                platform::Utf16ToUtf8(GetDefaultDatabasePath(GetDefaultDataFolder()).GetString()));
            std::filesystem::create_directories(path.parent_path());
            dbtest::CopyCachedDatabase(cachedDatabase, path.string());
        }
        program = std::make_unique<journey::JourneyProgram>();
        window = program->OpenFromTray();
        if (window)
            ::SetForegroundWindow(window->GetSafeHwnd());
        program->Pump();
    }
    ~BenchProgram()
    {
        program.reset();
        SetWorkerCompletionPause(2000);
    }
    bool Started() const { return program->started && window; }

    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped{boxes};
    std::unique_ptr<journey::JourneyProgram> program;
    CMainWnd* window = nullptr;
};
