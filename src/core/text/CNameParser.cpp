#include "core/text/CNameParser.h"

#include <unicode/uchar.h>

namespace {

// Word lists in the form ",WORD,WORD,": a word is in a list when ",WORD," occurs in it.
constexpr const char16_t* kTitles = u",MR,MRS,MS,DR,MISS,SIR,MADAM,MAYOR,PRESIDENT,";
constexpr const char16_t* kSuffixes = u",JR,SR,I,II,III,IV,V,VI,VII,VIII,IX,X,XI,XII,XIII,XIV,XV,";
// Particles that begin a compound surname, each with the blank that must follow it.
constexpr const char16_t* kParticles[] = {u"VAN ", u"DER ", u"DE ", u"DAS ", u"DA ", u"DU ", u"DI ",
                                          u"DELE ", u"DEL ", u"DEGLI ", u"DOS ", u"VON ", u"ZU "};

bool IsInWordList(const CString& word, const char16_t* list)
{
    CString key(word);
    key.MakeUpper();
    key.TrimRight(u'.');
    return CString(list).Find(u"," + key + u",") >= 0;
}

// Upper case one code unit at a time, so that positions in the result are positions in the text
// (full case mapping may change the length: "ß" becomes "SS").
CString UpperKeepingPositions(const CString& text)
{
    CString upper(text);
    for (int i = 0; i < upper.GetLength(); ++i)
        upper.SetAt(i, static_cast<char16_t>(u_toupper(upper[i])));
    return upper;
}

// Tabs become blanks, blanks go at both ends and every run of blanks becomes one blank.
CString NormalizeBlanks(const CString& text)
{
    CString s(text);
    s.Replace(u'\t', u' ');
    s.Trim(u' ');
    CString out;
    out.Preallocate(s.GetLength());
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] != u' ' || out.IsEmpty() || out[out.GetLength() - 1] != u' ')
            out.AppendChar(s[i]);
    return out;
}

void AppendWithBlank(CString& list, const CString& word)
{
    if (!list.IsEmpty())
        list += u' ';
    list += word;
}

CString FirstWord(const CString& s)
{
    int blank = s.Find(u' ');
    return blank < 0 ? s : s.Left(blank);
}

CString LastWord(const CString& s)
{
    int blank = s.ReverseFind(u' ');
    return blank < 0 ? s : s.Mid(blank + 1);
}

} // namespace

CNameParser::CNameParser(LPCWSTR fullName) : m_fullName(fullName ? fullName : u"") {}

CNameParser::~CNameParser() = default;

bool CNameParser::IsTitle(const CString& word) { return IsInWordList(word, kTitles); }

bool CNameParser::IsSuffix(const CString& word) { return IsInWordList(word, kSuffixes); }

void CNameParser::Parse()
{
    CString rest = NormalizeBlanks(m_fullName);

    CString afterComma;
    int comma = rest.Find(u',');
    if (comma >= 0) {
        afterComma = rest.Mid(comma + 1);
        afterComma.TrimLeft();
        rest = rest.Left(comma);
        rest.TrimRight();
    }

    TakeTitles(rest);
    TakeSuffixes(rest);
    if (!TakeParticleSurname(rest) && !rest.IsEmpty())
        TakeLastWord(rest);
    SplitFirstAndMiddle(rest);

    // What follows a comma is a qualification ("Ph.D.") or, in "Smith, John", a name the program
    // cannot place safely; either way it stays visible in the suffix.
    if (!afterComma.IsEmpty()) {
        if (!m_suffix.IsEmpty())
            m_suffix += u", ";
        m_suffix += afterComma;
    }
}

void CNameParser::TakeTitles(CString& rest)
{
    for (;;) {
        CString word = FirstWord(rest);
        if (word.IsEmpty() || !IsTitle(word))
            return;
        AppendWithBlank(m_title, word);
        rest = rest.Mid(word.GetLength());
        rest.TrimLeft();
    }
}

void CNameParser::TakeSuffixes(CString& rest)
{
    for (;;) {
        CString word = LastWord(rest);
        if (word.IsEmpty() || !IsSuffix(word))
            return;
        AppendWithBlank(m_suffix, word);
        rest = rest.Left(rest.GetLength() - word.GetLength());
        rest.TrimRight();
    }
}

bool CNameParser::TakeParticleSurname(CString& rest)
{
    CString upper = UpperKeepingPositions(rest);
    int best = -1;
    for (const char16_t* particle : kParticles) {
        // Only the particle's first occurrence is looked at: inside a word ("ADE DE") it does not
        // count, even when it stands as a word of its own further on.
        int pos = upper.Find(particle);
        if (pos < 0 || (pos > 0 && upper[pos - 1] != u' '))
            continue;
        if (best < 0 || pos < best)
            best = pos;
        if (best == 0)
            break;
    }
    if (best < 0)
        return false;
    m_lastName = rest.Mid(best);
    rest = rest.Left(best);
    rest.TrimRight();
    return true;
}

void CNameParser::TakeLastWord(CString& rest)
{
    int blank = rest.ReverseFind(u' ');
    if (blank < 0) {
        m_lastName = rest;
        rest.Empty();
        return;
    }
    m_lastName = rest.Mid(blank + 1);
    rest = rest.Left(blank);
    rest.TrimRight();
}

void CNameParser::SplitFirstAndMiddle(const CString& rest)
{
    int blank = rest.Find(u' ');
    if (blank < 0) {
        m_firstName = rest;
        return;
    }
    m_firstName = rest.Left(blank);
    m_middleName = rest.Mid(blank + 1);
    m_middleName.TrimLeft();
}
