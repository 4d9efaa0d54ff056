/*
 * Runs the start-up loading as a thread job: DoWork only adds the log letter around
 * LoadDictionaries, which does the work under the spell checker's lock.
 */
#include "spelling/CThreadLoadDictionaries.h"

#include "spelling/CSpellChecker.h"
#include "core/log/CLogMan.h"
#include "platform/kernel/Sync.h"

CThreadLoadDictionaries::CThreadLoadDictionaries(CSpellChecker& checker, const CStringArray& dictionaryPaths,
                                                 const CString& wordListPath)
    : CThreadBase(BYTE(kLogLetter)), m_checker(checker), m_dictionaryPaths(dictionaryPaths),
      m_wordListPath(wordListPath)
{
    SetRunOnce(TRUE);
}

CThreadLoadDictionaries::~CThreadLoadDictionaries()
{
    // The job reads the members: it must be over before they go.
    Stop();
}

HRESULT CThreadLoadDictionaries::DoWork()
{
    // Registered here and not in LoadDictionaries, so a direct call of that method leaves its
    // caller's log letter alone.
    GetAppLog()->RegisterThreadLetter(kLogLetter);
    HRESULT result = LoadDictionaries();
    GetAppLog()->UnregisterThreadLetter();
    return result;
}

HRESULT CThreadLoadDictionaries::LoadDictionaries()
{
    CSingleLock lock(&m_checker.GetLock(), TRUE);
    // Tested only once the lock is held, because ExitSpelling clears the flag under the same lock.
    if (!m_checker.IsAlive())
        return 1;
    for (int i = 0; i < m_dictionaryPaths.GetSize(); ++i)
        m_checker.AddDictionary(m_dictionaryPaths[i], i == 0 ? 1 : 0);
    m_checker.GetUserWords().Load(m_wordListPath);
    return 0;
}
