/*
 * Passes colour requests to whichever presenter is installed. Only its address is kept, so a
 * presenter must stay alive at least until another replaces it.
 */
#include "ui/common/ColorDialog.h"

#include <atomic>

namespace {
std::atomic<IColorDialogPresenter*> g_presenter{nullptr};
} // namespace

IColorDialogPresenter* SetColorDialogPresenter(IColorDialogPresenter* presenter)
{
    return g_presenter.exchange(presenter);
}

BOOL ChooseColorW(CHOOSECOLORW* request)
{
    if (!request || request->lStructSize != sizeof(CHOOSECOLORW) || !request->lpCustColors)
        return FALSE;
    IColorDialogPresenter* presenter = g_presenter.load();
    return presenter ? presenter->Show(*request) : FALSE;
}
