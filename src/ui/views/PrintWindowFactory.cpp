/*
 * Keeps a table of window makers indexed by print style and guarded by one mutex. Registration
 * fills a slot; a request copies the pointer out under the lock and calls it once the lock is
 * released.
 */
#include "ui/views/PrintWindowFactory.h"

#include <array>
#include <mutex>

namespace {
struct Makers {
    std::mutex lock;
    // Ten slots let styles 1..9 index directly; slot 0 stays null because the range checks refuse
    // it.
    std::array<PrintWindowMaker, 10> makers{};
};

Makers& AllMakers()
{
    // Built on first use and never deleted, so it also works while other static objects are being
    // built or destroyed.
    static Makers* makers = new Makers;
    return *makers;
}
} // namespace

void RegisterPrintWindowMaker(int style, PrintWindowMaker maker)
{
    if (style < 1 || style > 9)
        return;
    std::lock_guard<std::mutex> guard(AllMakers().lock);
    AllMakers().makers[size_t(style)] = maker;
}

bool HasPrintWindowMaker(int style)
{
    if (style < 1 || style > 9)
        return false;
    std::lock_guard<std::mutex> guard(AllMakers().lock);
    return AllMakers().makers[size_t(style)] != nullptr;
}

CBaseViewWnd* MakePrintWindow(int style, CBaseTable* sourceTable)
{
    if (style < 1 || style > 9)
        return nullptr;
    // The maker runs outside the lock: std::mutex is not recursive, so a maker that used this
    // table would otherwise deadlock.
    PrintWindowMaker maker = nullptr;
    {
        std::lock_guard<std::mutex> guard(AllMakers().lock);
        maker = AllMakers().makers[size_t(style)];
    }
    return maker ? maker(style, sourceTable) : nullptr;
}
