/*
 * Checks a colour request and hands it to the presenter held in an atomic pointer.
 */
#include "platform/window/ColorDialog.h"

#include <atomic>

namespace {
std::atomic<IColorDialogPresenter*> g_colorDialogPresenter{nullptr};
} // namespace

IColorDialogPresenter* SetColorDialogPresenter(IColorDialogPresenter* presenter)
{
    return g_colorDialogPresenter.exchange(presenter);
}

BOOL ChooseColorW(CHOOSECOLORW* request)
{
    // A wrong size means the caller's structure layout differs from this one.
    if (!request || request->lStructSize != sizeof(CHOOSECOLORW) || !request->lpCustColors)
        return FALSE;
    IColorDialogPresenter* presenter = g_colorDialogPresenter.load();
    return presenter ? presenter->Show(*request) : FALSE;
}
