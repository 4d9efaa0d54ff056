/*
 * Keeps the installed presenter in an atomic pointer and hands out a silent one when none is set,
 * so callers need no null test.
 */
#include "core/windowing/ProgressPresenter.h"

#include <atomic>

namespace {

class CSilentProgressPresenter : public IProgressPresenter {
public:
    // True, so that a run without a presenter does not count as a failed display.
    bool Begin(HWND, const CString&) override { return true; }
    void Step() override {}
    void SetMarquee(bool) override {}
    void Complete() override {}
    void End() override {}
};

CSilentProgressPresenter g_silent;
std::atomic<IProgressPresenter*> g_presenter{nullptr};

} // namespace

IProgressPresenter* SetProgressPresenter(IProgressPresenter* presenter)
{
    return g_presenter.exchange(presenter);
}

IProgressPresenter& GetProgressPresenter()
{
    IProgressPresenter* presenter = g_presenter.load();
    return presenter ? *presenter : g_silent;
}
