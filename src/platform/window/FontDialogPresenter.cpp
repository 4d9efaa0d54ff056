/*
 * Holds the installed font dialog presenter in one atomic pointer, so installing and reading it
 * need no separate lock.
 */
#include "platform/window/FontDialogPresenter.h"

#include <atomic>

namespace {
std::atomic<IFontDialogPresenter*> g_fontDialogPresenter{nullptr};
} // namespace

IFontDialogPresenter* SetFontDialogPresenter(IFontDialogPresenter* presenter)
{
    return g_fontDialogPresenter.exchange(presenter);
}

IFontDialogPresenter* GetFontDialogPresenter()
{
    return g_fontDialogPresenter.load();
}
