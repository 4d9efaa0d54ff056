/*
 * Runs the Outlook import worker on a test database, with an importer that writes plain notes
 * instead of reading mail files. A test fills m_sources, and Run() passes that list and an
 * importer factory to DoImportPST. The importer logs its calls in m_calls and writes through the
 * transaction it is given. The tests then compare the result, the call order and the rows left in
 * NOTES.
 */
#include "exchange/CThreadImportPST.h"

#include "core/windowing/RunWorkerWithProgress.h"
#include "dbman/ItemSession.h"
#include "dbman/StoredItems.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Imports one note per source, named after the source, into the folder its path names ("folder:N");
// a source whose path is "fail" reports a failure of its own without writing.
class StandInImporter : public IOutlookImporter {
public:
    StandInImporter(CDbManager& manager, CDbTransaction& tr, std::vector<std::string>& calls)
        : m_manager(manager), m_tr(tr), m_calls(calls) {}
    HRESULT InitializeMapi() override
    {
        m_calls.push_back("mapi");
        return E_FAIL; // the worker goes on without the mail services
    }
    HRESULT ImportSource(const CImportInfoPST& source) override
    {
        m_calls.push_back(CStringA(source.m_displayName).GetString());
        if (source.m_path == u"fail")
            return E_FAIL;
        // Mid(7) drops the seven characters of "folder:", so "folder:987654" gives folder 987654.
        CNoteObj note = storeditems::NewNote(std::stoi(CStringA(source.m_path.Mid(7)).GetString()),
                                             source.m_displayName.GetString());
        note.SetGuid(CString());
        // The exception leaves ImportSource, unlike the E_FAIL above; the tests depend on the
        // worker treating the two differently.
        m_manager.InsertNote(&m_tr, &note); // throws when the database refuses
        return 0;
    }

private:
    CDbManager& m_manager;
    CDbTransaction& m_tr;
    std::vector<std::string>& m_calls;
};

class OutlookImport : public ::testing::Test {
protected:
    OutlookImport() : m_session(m_env)
    {
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
    }
    ~OutlookImport() override
    {
        // The delay is a static setting and outlives the fixture, so it has to be put back for
        // later tests.
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
    }

    void AddSource(const char16_t* name, const CString& path)
    {
        CImportInfoPST source;
        source.m_displayName = name;
        source.m_path = path;
        m_sources.Add(source);
    }
    CString NoteFolder()
    {
        CString path;
        path.Format(u"folder:%d", m_session.DefaultFolder(itemkind::kNote));
        return path;
    }
    HRESULT Run()
    {
        OutlookImportRunParams params;
        params.dbManager = &m_session.manager;
        params.categories = &m_session.categories;
        params.sources = &m_sources;
        params.makeImporter = [this](CDbManager& manager, CCategoryMan&, CDbTransaction& tr) {
            // The importer writes into the fixture's own list, so the calls can still be read once
            // the importer is gone.
            return std::make_unique<StandInImporter>(manager, tr, m_calls);
        };
        return DoImportPST(params, nullptr);
    }

    sessiontest::SessionEnvironment m_env;
    sessiontest::ItemSession m_session;
    CArray<CImportInfoPST> m_sources;
    std::vector<std::string> m_calls;
};

TEST_F(OutlookImport, AnEmptyListCommitsNothingAndSucceeds)
{
    // The importer is set up even without sources, and its E_FAIL does not become the run's
    // result.
    EXPECT_EQ(Run(), 0) << m_env.Log();
    EXPECT_EQ(m_calls, std::vector<std::string>{"mapi"});
}

TEST_F(OutlookImport, ASourceThatFailsByItselfLeavesTheNextToBeImported)
{
    AddSource(u"Broken", u"fail");
    AddSource(u"Archive", NoteFolder());
    EXPECT_EQ(Run(), 0) << m_env.Log();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"mapi", "Broken", "Archive"}));
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM NOTES WHERE SZ_NAME = 'Archive'"), 1);
}

TEST_F(OutlookImport, ADatabaseFailureInTheSecondSourceLeavesNothingOfTheFirst)
{
    AddSource(u"First", NoteFolder());
    // No folder has this number, so the insert is refused after "First" was already written in the
    // same run; the count of 0 shows that note was rolled back too.
    AddSource(u"Second", u"folder:987654");
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM NOTES"), 0);
}

} // namespace
