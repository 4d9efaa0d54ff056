#include "ui/printing/PrintWindows.h"

#include "ui/printing/CMemoViewPrintWnd.h"
#include "ui/views/PrintWindowFactory.h"

namespace {
CBaseViewWnd* MakeMemoWindow(int, CBaseTable*)
{
    return new CMemoViewPrintWnd;
}

// The styles this library prints; the other styles' windows register beside them.
const struct {
    int style;
    PrintWindowMaker maker;
} kMakers[] = {
    {8, &MakeMemoWindow},
};
} // namespace

void RegisterPrintWindows()
{
    for (const auto& entry : kMakers)
        RegisterPrintWindowMaker(entry.style, entry.maker);
}
