#include "draw/Gdi.h"
#include "framework/Accelerators.h"
#include "framework/MenuHandles.h"

#include <gtest/gtest.h>

#include <set>

// Each kind of object keeps its own table, yet a handle names one object of the process: a menu
// handle must not also be a pen, nor an accelerator table a device context.
TEST(HandleValues, ObjectsOfDifferentKindsNeverShareAHandle)
{
    HMENU menu = CreatePopupMenu();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    ACCEL entry{FVIRTKEY, 'Q', 1};
    HACCEL table = CreateAcceleratorTableW(&entry, 1);
    ASSERT_TRUE(menu && pen && dc && table);

    std::set<uintptr_t> values{reinterpret_cast<uintptr_t>(menu), reinterpret_cast<uintptr_t>(pen),
                               reinterpret_cast<uintptr_t>(dc), reinterpret_cast<uintptr_t>(table)};
    EXPECT_EQ(values.size(), 4u);
    EXPECT_FALSE(IsMenu(reinterpret_cast<HMENU>(pen)));
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(menu)), 0u);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(table)), 0u);

    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DestroyMenu(menu));
}
