// CNameParser: splits a person's full name as typed ("Dr. John Paul Smith Jr., Ph.D.") into title,
// first name, middle name, last name and suffix, for the contact editor's name fields.
// It knows a short list of English titles (Mr, Dr, ...) and suffixes (Jr, Sr, I ... XV) and the
// particles that begin compound surnames (van, der, de, ...): "Vincent van der Berg" has the last
// name "van der Berg". Text after the first comma is never a first name ("Smith, John"): it is
// appended to the suffix. Words keep the case and dots they were typed with.
//
// Usage: construct with the full name, call Parse once, read the five parts.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class QRVN_CORE_EXPORT CNameParser {
public:
    // A null name counts as empty. All parts are empty until Parse.
    explicit CNameParser(LPCWSTR fullName);
    virtual ~CNameParser();

    // Fills the five parts from the full name (which is left unchanged).
    void Parse();

    const CString& GetFullName() const { return m_fullName; }
    // Several titles or suffixes are kept in one text, one blank between them.
    const CString& GetTitle() const { return m_title; }
    const CString& GetFirstName() const { return m_firstName; }
    // All names between the first and the last, in their typed order ("Paul Adam").
    const CString& GetMiddleName() const { return m_middleName; }
    const CString& GetLastName() const { return m_lastName; }
    const CString& GetSuffix() const { return m_suffix; }

    // Whether a word is a title or a suffix: compared upper-cased, with trailing dots removed.
    static bool IsTitle(const CString& word);
    static bool IsSuffix(const CString& word);

private:
    void TakeTitles(CString& rest);
    void TakeSuffixes(CString& rest);
    // Takes a compound surname that starts with a particle; false when there is none.
    bool TakeParticleSurname(CString& rest);
    void TakeLastWord(CString& rest);
    void SplitFirstAndMiddle(const CString& rest);

    CString m_fullName;
    CString m_title;
    CString m_firstName;
    CString m_middleName;
    CString m_lastName;
    CString m_suffix;
};
