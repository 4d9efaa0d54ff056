/*
 * Holds the installed calendar factory and a separate flag for an open calendar; setting one does
 * not touch the other.
 */
#include "ui/controls/DatePickerPopup.h"

namespace {
DatePickerFactory& Factory()
{
    // Built on first use, so it can be installed during another file's static initialisation.
    static DatePickerFactory factory;
    return factory;
}
bool g_open = false;
} // namespace

DatePickerFactory SetDatePickerFactory(DatePickerFactory factory)
{
    DatePickerFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

const DatePickerFactory& GetDatePickerFactory()
{
    return Factory();
}

bool IsDatePickerOpen()
{
    return g_open;
}

void SetDatePickerOpen(bool open)
{
    g_open = open;
}
