// Framework windows made while another framework window is being made (a dialog creating its
// controls in OnInitDialog, a window its children in OnCreate) each get their own object.
#include "framework/CWnd.h"
#include "framework/MessageMap.h"

#include <gtest/gtest.h>

namespace {
class CNestingOuter : public CWnd {
public:
    CWnd inner;
    BOOL madeInner = FALSE;
    int OnCreate(CREATESTRUCTW* cs)
    {
        int result = CWnd::OnCreate(cs);
        madeInner = inner.Create(nullptr, u"inner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 5);
        return result;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNestingOuter, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()
} // namespace

TEST(NestedCreation, AWindowMadeWhileAnotherIsBeingMadeGetsItsOwnObject)
{
    CNestingOuter outer;
    ASSERT_TRUE(outer.CreateEx(0, nullptr, u"outer", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    EXPECT_TRUE(outer.madeInner);
    EXPECT_EQ(CWnd::FromHandlePermanent(outer.m_hWnd), &outer);
    EXPECT_EQ(CWnd::FromHandlePermanent(outer.inner.m_hWnd), &outer.inner);
    EXPECT_EQ(::GetParent(outer.inner.m_hWnd), outer.m_hWnd);
    // Afterwards, outside any creation, a window is attached as before.
    CWnd later;
    ASSERT_TRUE(later.Create(nullptr, u"later", WS_CHILD, CRect(0, 0, 5, 5), &outer, 6));
    EXPECT_EQ(CWnd::FromHandlePermanent(later.m_hWnd), &later);
    outer.DestroyWindow();
}
