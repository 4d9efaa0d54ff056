// ProgressPresenter: where a long run of the user-interface thread (backup, restore, import, export,
// preparing logs ...) shows that the program is busy. The core library draws nothing: the window
// library installs a presenter (the progress dialog), tests install a recording one. Without one the
// calls do nothing visible. User-interface thread only.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class QRVN_CORE_EXPORT IProgressPresenter {
public:
    // The bar's range and how far one step moves it (it starts again from 0 past the end).
    static constexpr int kRange = 100;
    static constexpr int kStep = 5;

    virtual ~IProgressPresenter() = default;
    // Shows the progress with the message, owned by and centred on the owner (null: the screen);
    // false when it cannot be shown (the run goes on without it).
    virtual bool Begin(HWND owner, const CString& text) = 0;
    // One step further, so the user sees the program is alive.
    virtual void Step() = 0;
    // A marquee shows activity without a position; Complete leaves it as it is.
    virtual void SetMarquee(bool marquee) = 0;
    // The work has finished: no more steps, a bar that is no marquee shows full.
    virtual void Complete() = 0;
    // Takes the progress away (also without Complete, when the work failed).
    virtual void End() = 0;
};

// Installs the presenter for the process and returns the previous one (null: nothing is shown).
QRVN_CORE_EXPORT IProgressPresenter* SetProgressPresenter(IProgressPresenter* presenter);
// The installed presenter, or one that shows nothing.
QRVN_CORE_EXPORT IProgressPresenter& GetProgressPresenter();

// Installs a presenter for the lifetime of the object and puts the previous one back.
class QRVN_CORE_EXPORT CScopedProgressPresenter {
public:
    explicit CScopedProgressPresenter(IProgressPresenter& presenter) : m_previous(SetProgressPresenter(&presenter)) {}
    ~CScopedProgressPresenter() { SetProgressPresenter(m_previous); }
    CScopedProgressPresenter(const CScopedProgressPresenter&) = delete;
    CScopedProgressPresenter& operator=(const CScopedProgressPresenter&) = delete;

private:
    IProgressPresenter* m_previous;
};
