/*
 * Checks the run-time class records: making an object from its class name, asking whether it is of
 * a given kind, and stepping from a class to its base. CShape is declared dynamic only and CCircle
 * creatable as well, which gives the lookups both sorts to tell apart.
 */
#include "framework/CFrameWnd.h"
#include "framework/CObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int radius = 7;
};
} // namespace

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(RuntimeClass, CreatableClassesAreMadeByNameAndKnowTheirBases)
{
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CCircle"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(static_cast<CCircle*>(made.get())->radius, 7);

    // CShape is the telling case: its name is found, yet CreateObject returns null for it.
    const struct { const char* name; bool known; bool creatable; } cases[] = {
        {"CShape", true, false}, {"CCircle", true, true}, {"CFrameWnd", true, true}, {"CNoSuchClass", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CRuntimeClass::FromName(c.name) != nullptr, c.known) << c.name;
        // The caller owns what CreateObject returns; a null result is harmless to unique_ptr.
        std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(c.name));
        EXPECT_EQ(object != nullptr, c.creatable) << c.name;
    }
    EXPECT_STREQ(RUNTIME_CLASS(CCircle)->m_pBaseClass->m_lpszClassName, "CShape");
}
