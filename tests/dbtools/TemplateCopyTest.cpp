// Two programs making databases at once: the embedded engine opens a file for one process at a time, so
// each creation reads a private copy of the template and leaves no copy behind.
#include "dbtools/CTemplateCopy.h"

#include "db/ConnectionStrings.h"
#include "dbtools/CreateDatabase.h"
#include "dbtools/CreationTestSupport.h"
#include "dbtools/TemplateDatabase.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace creationtest;

namespace {

bool IsEmptyFolder(const std::string& folder) { return std::filesystem::is_empty(folder); }

} // namespace

TEST(TemplateCopy, CreationSucceedsWhileAnotherProgramHoldsTheTemplate)
{
    CreationEnvironment env;
    const std::string temp = env.Dir().File("tmp");
    std::filesystem::create_directories(temp);
    testsupport::ScopedEnv tmpdir("TMPDIR", temp);

    testsupport::ChildProcess holder({QRVN_TEMPLATE_HOLDER, env.TemplatePath()});
    ASSERT_EQ(holder.ReadLine(), "attached");

    EXPECT_EQ(CreateDatabase(CString(env.Dir().File("first.fdb").c_str())), 0);
    EXPECT_EQ(CreateDatabase(CString(env.Dir().File("second.fdb").c_str())), 0);
    EXPECT_TRUE(IsEmptyFolder(temp));
    EXPECT_TRUE(env.Boxes().Boxes().empty());
}

TEST(TemplateCopy, OnlyTheEmbeddedEngineReadsACopyAndTheCopyGoesWithTheObject)
{
    CreationEnvironment env;
    const std::string temp = env.Dir().File("tmp");
    std::filesystem::create_directories(temp);
    testsupport::ScopedEnv tmpdir("TMPDIR", temp);
    const CString templatePath(env.TemplatePath().c_str());

    CString attachPath;
    {
        CTemplateCopy server;
        ASSERT_EQ(server.Prepare(kDbProtocolTcp, templatePath, attachPath), 0);
        EXPECT_EQ(attachPath, templatePath);
        EXPECT_TRUE(IsEmptyFolder(temp));

        CTemplateCopy local;
        ASSERT_EQ(local.Prepare(kDbProtocolLocal, templatePath, attachPath), 0);
        EXPECT_NE(attachPath, templatePath);
        EXPECT_EQ(std::filesystem::file_size(CStringA(attachPath).GetString()),
                  std::filesystem::file_size(env.TemplatePath()));
    }
    EXPECT_TRUE(IsEmptyFolder(temp));

    CTemplateCopy missing;
    EXPECT_EQ(missing.Prepare(kDbProtocolLocal, CString(env.Dir().File("none.fdb").c_str()), attachPath),
              QRVN_E_MODULE_MISSING);
    EXPECT_TRUE(IsEmptyFolder(temp));
}
