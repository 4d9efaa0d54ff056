// The wait cursor: nested scopes keep the hourglass until the outermost ends, which gives back the
// cursor of its beginning.
#include "core/windowing/CWaitCursor.h"
#include "platform/window/Cursors.h"

#include <gtest/gtest.h>

TEST(WaitCursor, NestedScopesWaitUntilTheOutermostEndsAndThenRestoreTheCursor)
{
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(arrow);
    {
        CWaitCursor outer;
        EXPECT_EQ(GetCursor(), wait);
        {
            CWaitCursor inner;
            EXPECT_EQ(CWaitCursor::Depth(), 2);
            SetCursor(arrow); // something inside changes the shape meanwhile
        }
        EXPECT_EQ(CWaitCursor::Depth(), 1);
        EXPECT_EQ(GetCursor(), arrow); // the inner end left the cursor alone
    }
    EXPECT_EQ(CWaitCursor::Depth(), 0);
    EXPECT_EQ(GetCursor(), arrow);
}
