// The installed go-to-date prompt and view customization sheet.
#include "ui/views/ICustomizeViewSheet.h"
#include "ui/views/IGoToDatePrompt.h"

namespace {
// Both pointers stay null until something is installed. Nothing here deletes them, so whoever
// installs an object must keep it alive until it is replaced.
IGoToDatePrompt* g_goToDate = nullptr;
ICustomizeViewSheet* g_customize = nullptr;
} // namespace

IGoToDatePrompt* GetGoToDatePrompt()
{
    return g_goToDate;
}

// Hands back the previous prompt so that a caller can restore it; null uninstalls.
IGoToDatePrompt* SetGoToDatePrompt(IGoToDatePrompt* prompt)
{
    IGoToDatePrompt* previous = g_goToDate;
    g_goToDate = prompt;
    return previous;
}

ICustomizeViewSheet* GetCustomizeViewSheet()
{
    return g_customize;
}

ICustomizeViewSheet* SetCustomizeViewSheet(ICustomizeViewSheet* sheet)
{
    ICustomizeViewSheet* previous = g_customize;
    g_customize = sheet;
    return previous;
}
