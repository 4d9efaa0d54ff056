#include "exchange/CThreadImportBase.h"

#include "core/windowing/RunWorkerWithProgress.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// An import that reports what its copies held when it ran and ends with a given result.
class RecordingImport : public CThreadImportBase {
public:
    explicit RecordingImport(HRESULT result) : m_result(result) {}

    CString seenRootName;
    int seenChildren = -1;
    CStringArray seenPaths;
    int seenTarget = -1;
    CString seenUser;
    BYTE seenLetter = 0;

protected:
    HRESULT DoWork() override
    {
        seenRootName = m_folderTree.GetName();
        seenChildren = m_folderTree.GetChildCount();
        seenPaths.Append(m_sourcePaths);
        seenTarget = m_targetFolderUid;
        seenUser = m_userName;
        seenLetter = GetThreadLetter();
        if (m_result == 0) {
            m_results.storedItemCount = 1;
            m_results.firstItemKind = 3;
            m_results.firstItemUid = 77;
        }
        return m_result;
    }

private:
    HRESULT m_result;
};

class ImportWorkerRun : public ::testing::Test {
protected:
    ImportWorkerRun()
    {
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
        m_root.SetName(u"root");
        m_root.AddChild(new CDbTreeFolderElem());
        m_paths.Add(CString(u"/tmp/one.ics"));
        m_block.categories = &m_categories;
        m_block.rootFolder = &m_root;
        m_block.sourcePaths = &m_paths;
        m_block.targetFolderUid = 12;
        m_block.userName = u"ANNA";
    }
    ~ImportWorkerRun() override
    {
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
    }

    testsupport::CapturedAppLog m_log;
    CCategoryMan m_categories;
    CDbTreeFolderElem m_root;
    CStringArray m_paths;
    CThreadImportBase::CInputParams m_block;
};

TEST_F(ImportWorkerRun, TheWorkerRunsOnItsOwnCopiesAndReportsAfterItsEnd)
{
    RecordingImport worker(S_OK);
    ASSERT_TRUE(worker.Start(m_block));
    // The caller's lists may change (or go) once Start has returned.
    m_root.SetName(u"renamed");
    m_paths.RemoveAll();
    EXPECT_EQ(worker.GetResults().storedItemCount, 0);

    EXPECT_EQ(RunImportWorker(worker, nullptr, ImportRunKind::Wizard), S_OK);
    EXPECT_EQ(worker.seenRootName, CString(u"root"));
    EXPECT_EQ(worker.seenChildren, 1);
    ASSERT_EQ(worker.seenPaths.GetSize(), 1);
    EXPECT_EQ(worker.seenPaths[0], CString(u"/tmp/one.ics"));
    EXPECT_EQ(worker.seenTarget, 12);
    EXPECT_EQ(worker.seenUser, CString(u"ANNA"));
    EXPECT_EQ(worker.seenLetter, 'I');
    EXPECT_EQ(worker.GetResults().storedItemCount, 1);
    EXPECT_EQ(worker.GetResults().firstItemUid, 77);
    EXPECT_TRUE(m_log.Contains("Import begin"));
    // The wizard's run logs what ended the wait: the thread (0) or its end signal (1).
    EXPECT_TRUE(m_log.Contains("Import end 0000000000") || m_log.Contains("Import end 0x00000001")) << m_log.Text();
}

TEST_F(ImportWorkerRun, AFailedRunReturnsItsCodeKeepsNoResultsAndTheWizardLogsIt)
{
    for (ImportRunKind kind : {ImportRunKind::TableOrFile, ImportRunKind::Wizard}) {
        RecordingImport worker(HRESULT(0x800405A2));
        ASSERT_TRUE(worker.Start(m_block));
        EXPECT_EQ(RunImportWorker(worker, nullptr, kind), HRESULT(0x800405A2));
        EXPECT_EQ(worker.GetResults().storedItemCount, 0);
    }
    const std::string log = m_log.Text();
    EXPECT_NE(log.find("The import failed."), std::string::npos) << log;
}

} // namespace
