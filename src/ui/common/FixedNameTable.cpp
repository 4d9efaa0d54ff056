/*
 * Turns a sparse list of number and name pairs into a dense array, so that a lookup is one range
 * check and one index. GetFixedName is the way in; the array is built on the first call and does
 * not change afterwards. Callers get pointers to string literals, which they must not free.
 */
#include "ui/common/FixedNameTable.h"

#include <array>

namespace {
struct Named {
    int index;
    const char16_t* name;
};

// Each index must stay below kFixedNameCount, since Table() stores the entries without a range
// check. The order is free, and a number listed twice would keep the later name.
constexpr Named kNames[] = {
    {25, u"Segoe UI"},
    {26, u"Tahoma"},
    {32, u"QRVN_CB_Format"},
    {33, u"QRVN_DD_Table"},
    {34, u"QRVN_DD_NavTree"},
    {36, u"zt_qrvn_base_32"},
    {43, u"Common"},
    {44, u"Window"},
    {45, u"Edit"},
    {46, u"List"},
    {47, u"Details"},
    {48, u"Sections"},
    {49, u"Folders"},
    {50, u"Calendar"},
    {51, u"Contacts"},
    {52, u"Notes"},
    {53, u"Tasks"},
    {54, u"DeletedItems"},
    {55, u"Nav"},
    {56, u"Preview"},
    {57, u"Support"},
    {58, u"Contacts"},
    {59, u"Contacts\\List"},
    {60, u"Contacts\\Phone"},
    {61, u"Contacts\\BCard"},
    {62, u"Contacts\\Simple"},
    {63, u"Events"},
    {64, u"Notes\\Snippet"},
    {65, u"Notes\\Simple"},
    {66, u"Notes\\Table"},
    {67, u"Tasks"},
    {68, u"Calendar\\Day"},
    {69, u"Calendar\\Week\\Work"},
    {70, u"Calendar\\Week\\Full"},
    {71, u"Calendar\\Week\\Calendar"},
    {72, u"Calendar\\Week\\Agenda"},
    {73, u"Calendar\\Month"},
    {74, u"Calendar\\Agenda"},
    {75, u"DeletedItems"},
    {76, u"AgendaPad"},
    {77, u"TaskPad"},
    {78, u"Search"},
    {79, u"Reminders"},
    {80, u"Calendar\\Table"},
    {84, u"DN"},
    {99, u"LinkedItems"},
};

const std::array<const char16_t*, kFixedNameCount>& Table()
{
    static const std::array<const char16_t*, kFixedNameCount> table = [] {
        std::array<const char16_t*, kFixedNameCount> t;
        // The array's elements start indeterminate, so the numbers without an entry need a valid
        // pointer here.
        t.fill(u"");
        for (const Named& n : kNames)
            t[n.index] = n.name;
        return t;
    }();
    return table;
}
} // namespace

const char16_t* GetFixedName(int index)
{
    if (index < 0 || index >= kFixedNameCount)
        return Table()[kFixedNameEmpty];
    return Table()[index];
}
