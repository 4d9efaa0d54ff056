// The advanced search window without a database: its first size on work areas of several widths and
// the caption's count of what was found.
#include "ui/search/CSearchManager.h"
#include "ui/search/CSearchPaneWnd.h"

#include <gtest/gtest.h>

TEST(SearchWindow, TheFirstSizeFollowsTheWorkAreaUpTo925)
{
    struct Case {
        int workWidth;
        LONG width;
    };
    for (const Case& c : {Case{800, 800}, Case{925, 925}, Case{1920, 925}}) {
        const RECT work{0, 0, c.workWidth, 1000};
        const SIZE size = CSearchManager::InitialSize(&work);
        EXPECT_EQ(size.cx, c.width) << c.workWidth;
        EXPECT_EQ(size.cy, 558);
    }
    EXPECT_EQ(CSearchManager::InitialSize(nullptr).cx, 685) << "no work area known";
}

TEST(SearchWindow, TheCaptionCountsTheResults)
{
    EXPECT_EQ(CSearchPaneWnd::ResultCaption(1), CString(u"Found 1 item | Advanced Search"));
    EXPECT_EQ(CSearchPaneWnd::ResultCaption(0), CString(u"Found 0 items | Advanced Search"));
    EXPECT_EQ(CSearchPaneWnd::ResultCaption(20000), CString(u"Found 20000 items | Advanced Search"));
}
