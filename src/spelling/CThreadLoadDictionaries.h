// CThreadLoadDictionaries: the dictionary loader of the start-up. Run once on a worker thread (log
// letter "D"), its job holds the spell checker's lock throughout: it loads the listed dictionaries in
// order (the first made current) and reads the user's word list, unless the spell checker's alive
// flag was cleared first (the program is ending), when it does nothing and ends with 1. A user action
// that needs the lock meanwhile waits until the start-up dictionaries are there.
#pragma once

#include "core/windowing/CThreadBase.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "spelling/LibraryExport.h"

class CSpellChecker;

class QRVN_SPELLING_EXPORT CThreadLoadDictionaries : public CThreadBase {
public:
    static constexpr char kLogLetter = 'D';

    // Takes copies of the paths; the spell checker outlives the thread.
    CThreadLoadDictionaries(CSpellChecker& checker, const CStringArray& dictionaryPaths, const CString& wordListPath);
    ~CThreadLoadDictionaries() override;

    // The job itself, on the calling thread: 0 when it ran, 1 when the spell checker was gone.
    HRESULT LoadDictionaries();

protected:
    HRESULT DoWork() override;

private:

    CSpellChecker& m_checker;
    CStringArray m_dictionaryPaths;
    CString m_wordListPath;
};
