#include "ui/printing/PrintWindows.h"

#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/CContactViewPrintWnd.h"
#include "ui/printing/CMemoViewPrintWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/PrintWindowFactory.h"

namespace {
CBaseViewWnd* MakeMemoWindow(int, CBaseTable*)
{
    return new CMemoViewPrintWnd;
}

CBaseViewWnd* MakeCardWindow(int, CBaseTable*)
{
    return new CContactViewPrintWnd;
}

CBaseViewWnd* MakeTableWindow(int, CBaseTable* source)
{
    if (source && source->m_nTableType == tabletype::kTasks)
        return new CTaskReportViewPrintWnd;
    return new CBaseReportViewPrintWnd;
}

// The styles this library prints; the other styles' windows register beside them.
const struct {
    int style;
    PrintWindowMaker maker;
} kMakers[] = {
    {7, &MakeTableWindow},
    {8, &MakeMemoWindow},
    {9, &MakeCardWindow},
};
} // namespace

void RegisterPrintWindows()
{
    for (const auto& entry : kMakers)
        RegisterPrintWindowMaker(entry.style, entry.maker);
}
