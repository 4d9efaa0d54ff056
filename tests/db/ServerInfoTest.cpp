/*
 * Checks the version details of the Firebird client library, the parsing of its version text, the
 * query of a server through the service manager, and the program's folder. The marker for the
 * client library is state shared by the whole process, so the test that changes it also puts it
 * back.
 */
#include "core/log/ResultCodesProgram.h"
#include "db/ConnectionStrings.h"
#include "support/db/DbTestSupport.h"
#include "db/ServerInfo.h"

#include <gtest/gtest.h>

#include <ibase.h>
#include <regex>

TEST(ServerInfo, ClientLibraryReportsItsOwnVersionAndTheConfiguredMarker)
{
    CString version, special, privateBuild;
    DWORD size = 0;
    GetClientLibraryInfo(version, special, privateBuild, size);
    // regex_match has to cover the whole text, so a platform prefix or a trailing product name
    // would fail here.
    EXPECT_TRUE(std::regex_match(std::string(CStringA(version).GetString()), std::regex(R"(\d+\.\d+\.\d+\.\d+)")))
        << CStringA(version).GetString();
    EXPECT_EQ(special, CString());
    // Holds only while no marker has been set in this process.
    EXPECT_EQ(privateBuild, CString(kDefaultClientLibraryMarker));
    EXPECT_GT(size, 0u);

    SetClientLibraryMarker(u"site-build-7");
    GetClientLibraryInfo(version, special, privateBuild, size);
    EXPECT_EQ(privateBuild, CString(u"site-build-7"));
    // An empty marker brings the default back, which also keeps "site-build-7" from reaching later
    // tests.
    SetClientLibraryMarker(CString());
    EXPECT_EQ(GetClientLibraryMarker(), CString(kDefaultClientLibraryMarker));
}

TEST(ServerInfo, ClientVersionsTakeTheLibrarysOwnMajorAndMinor)
{
    CString version;
    // The first two numbers, 6.3, are replaced by the high and low byte of the version word:
    // 0x0300 gives 3.0, and the rest, 11.33637, is kept.
    ASSERT_TRUE(ParseClientVersionText("LI-V6.3.11.33637 Firebird 3.0", 0x0300, version));
    EXPECT_EQ(version, CString(u"3.0.11.33637"));
    ASSERT_TRUE(ParseClientVersionText("WI-V6.3.2.2816 Firebird 4.0", 0x0400, version));
    EXPECT_EQ(version, CString(u"4.0.2.2816"));
    // Fewer than four numbers, no number at all, an empty text and a null pointer are all refused.
    for (const char* text : {"", "Firebird", "LI-V6.3.11", "LI-T", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(ParseClientVersionText(text, 0x0300, version)) << (text ? text : "(null)");
}

TEST(ServerInfo, TheInProcessServiceManagerGivesItsVersions)
{
    int serviceVersion = -1;
    CString serverVersion, implementation, error;
    ASSERT_EQ(QueryServerInfo(kDbProtocolLocal, kDbDefaultPort, CString(), u"SYSDBA", u"masterkey", serviceVersion,
                              serverVersion, implementation, error),
              0)
        << CStringA(error).GetString();
    EXPECT_GT(serviceVersion, 0);
    // The server version carries the client's version after its four-character platform prefix.
    CString client, special, privateBuild;
    DWORD size = 0;
    GetClientLibraryInfo(client, special, privateBuild, size);
    // Find gives -1 when the text is missing, so comparing with 4 checks presence and position at
    // once.
    EXPECT_EQ(serverVersion.Find(client), 4) << CStringA(serverVersion).GetString();
    EXPECT_FALSE(implementation.IsEmpty());
    EXPECT_TRUE(error.IsEmpty());
}

TEST(ServerInfo, ARefusedProtocolGivesAnErrorAndNoVersions)
{
    testsupport::CapturedAppLog log;
    // This -1 and the "before" below are there to be found unchanged, as a refused query must not
    // write to the version outputs.
    int serviceVersion = -1;
    CString serverVersion(u"before"), implementation, error;
    EXPECT_EQ(QueryServerInfo(kDbProtocolNamedPipe, 0, u"srv", u"SYSDBA", u"masterkey", serviceVersion, serverVersion,
                              implementation, error),
              QRVN_E_NOT_IMPLEMENTED);
    EXPECT_EQ(error, CString(u"Function not implemented."));
    EXPECT_EQ(serviceVersion, -1);
    EXPECT_EQ(serverVersion, CString(u"before"));
}

TEST(ServerInfo, ProgramFolderIsTheTestProgramsFolder)
{
    const CString folder = GetProgramFolder();
    // Has to stop the test when the folder is empty, because the next check indexes the last
    // character.
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder[folder.GetLength() - 1], u'/');
    EXPECT_NE(folder.Find(u"tests/db"), -1) << CStringA(folder).GetString();
}
