// CStringT: the string class the program is written against. CStringW (= CString) holds UTF-16, as
// the program counts lengths in 16-bit units and writes UTF-16LE into streams, checksums and keys;
// CStringA holds 8-bit text, which on this platform is UTF-8 wherever it meets the system.
// Converting between the two widths goes through UTF-8. Indexes and lengths are ints, as callers
// expect; out-of-range arguments are clamped the way the original class clamps them.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/FormatArgs.h"
#include "platform/base/PlatformTypes.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>

template <typename T>
class CStringT;
using CStringW = CStringT<char16_t>;
using CStringA = CStringT<char>;
using CString = CStringW;

namespace platform {
// UTF-16 <-> UTF-8, replacing ill-formed input with U+FFFD.
QRVN_PLATFORM_EXPORT std::string Utf16ToUtf8(std::u16string_view text);
QRVN_PLATFORM_EXPORT std::u16string Utf8ToUtf16(std::string_view text);

// Null counts as length 0, so callers such as Replace need no check of their own.
template <typename T>
inline size_t StrLen(const T* p)
{
    return p ? std::char_traits<T>::length(p) : 0;
}

// Case mapping and case-blind comparison (ICU for UTF-16, ASCII for 8-bit text).
QRVN_PLATFORM_EXPORT void MakeUpper(std::u16string& s);
QRVN_PLATFORM_EXPORT void MakeLower(std::u16string& s);
QRVN_PLATFORM_EXPORT void MakeUpper(std::string& s);
QRVN_PLATFORM_EXPORT void MakeLower(std::string& s);
QRVN_PLATFORM_EXPORT int CompareNoCase(std::u16string_view a, std::u16string_view b);
QRVN_PLATFORM_EXPORT int CompareNoCase(std::string_view a, std::string_view b);
// Locale-aware comparison (the user's collation; en-US by default).
QRVN_PLATFORM_EXPORT int Collate(std::u16string_view a, std::u16string_view b, bool ignoreCase);
QRVN_PLATFORM_EXPORT bool IsSpace(char16_t c);
} // namespace platform

// Wraps one standard string whose stored length rules, not a terminator: zero characters inside
// the text survive copying and joining of string objects, while overloads that take a bare pointer
// without a length stop at the first zero. Constructors, assignments and comparisons read a null
// pointer as empty text. Any call that changes the text may invalidate pointers taken earlier from
// GetString or GetBuffer.
template <typename T>
class CStringT {
public:
    using XCHAR = T;
    using PCXSTR = const T*;
    using PXSTR = T*;
    using YCHAR = std::conditional_t<std::is_same_v<T, char>, char16_t, char>;
    using StdString = std::basic_string<T>;
    using View = std::basic_string_view<T>;

    CStringT() = default;
    CStringT(const T* p) : m_str(p ? p : EmptyLiteral()) {}
    // Copies exactly length characters, zeros included, so p must have that many; a negative
    // length gives an empty string.
    CStringT(const T* p, int length) : m_str(p ? StdString(p, length > 0 ? size_t(length) : 0) : StdString()) {}
    // Text of the other width is converted between UTF-8 and UTF-16, so the length can change: the
    // euro sign is three units in CStringA and one in CStringW.
    CStringT(const YCHAR* p) : m_str(Convert(p ? View2(p) : View2())) {}
    // Passes the length along, so text behind an embedded zero is converted too, unlike with the
    // pointer overload above.
    CStringT(const CStringT<YCHAR>& other) : m_str(Convert(View2(other.GetString(), other.GetLength()))) {}
    CStringT(T ch, int repeat = 1) : m_str(repeat > 0 ? size_t(repeat) : 0, ch) {}
    // This and the next two are explicit, so a standard string or view turns into this class only
    // where the code spells it out.
    explicit CStringT(const StdString& s) : m_str(s) {}
    explicit CStringT(StdString&& s) : m_str(std::move(s)) {}
    explicit CStringT(View v) : m_str(v) {}

    // Access
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    // Clears the text; the test for emptiness is IsEmpty.
    void Empty() { m_str.clear(); }
    PCXSTR GetString() const { return m_str.c_str(); }
    // Lets a string stand wherever a constant pointer is expected. The pointer is good only while
    // this object lives unchanged, so one taken from a temporary must not be kept.
    operator PCXSTR() const { return m_str.c_str(); }
    // Indexes are not clamped here: at() throws std::out_of_range for an index equal to the
    // length, and for a negative one, which turns into a huge size_t.
    T GetAt(int i) const { return m_str.at(size_t(i)); }
    T operator[](int i) const { return m_str.at(size_t(i)); }
    void SetAt(int i, T ch) { m_str.at(size_t(i)) = ch; }
    const StdString& Std() const { return m_str; }
    StdString& Std() { return m_str; }
    View GetView() const { return View(m_str); }
    // The length is trusted, not compared with the terminator, so p must have that many
    // characters; null or a length below 1 empties the string.
    void SetString(const T* p, int length) { m_str.assign(p ? p : EmptyLiteral(), p && length > 0 ? size_t(length) : 0); }
    void SetString(const T* p) { m_str.assign(p ? p : EmptyLiteral()); }
    void AppendChar(T ch) { m_str.push_back(ch); }
    void Append(const T* p, int length) { if (p && length > 0) m_str.append(p, size_t(length)); }
    void Append(const CStringT& s) { m_str.append(s.m_str); }
    // Reserves room only; GetLength does not change.
    void Preallocate(int length) { if (length > 0) m_str.reserve(size_t(length)); }
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }

    // Buffer access: the buffer holds at least minLength characters plus a terminator. After
    // writing, ReleaseBuffer(-1) takes the length up to the first zero character.
    PXSTR GetBuffer(int minLength = 0)
    {
        // Growing fills with zeros that count towards GetLength until ReleaseBuffer: "ab" after
        // GetBuffer(5) has length 5, and ReleaseBuffer() with nothing written brings it back to 2.
        // A smaller minLength never cuts the text.
        if (minLength > GetLength())
            m_str.resize(size_t(minLength));
        return m_str.data();
    }
    PXSTR GetBufferSetLength(int length)
    {
        // Unlike GetBuffer this also shortens, and the length is final at once, so ReleaseBuffer
        // is not needed when the whole buffer is filled.
        m_str.resize(length > 0 ? size_t(length) : 0);
        return m_str.data();
    }
    void ReleaseBuffer(int newLength = -1)
    {
        // The search for the first zero ends at the string's own terminator at the latest, so a
        // completely filled buffer keeps its full length.
        if (newLength < 0)
            newLength = static_cast<int>(platform::StrLen(m_str.c_str()));
        // The cap means a release can only shorten: text beyond the length requested from
        // GetBuffer cannot be gained here.
        m_str.resize(size_t(std::min(newLength, GetLength())));
    }
    void Truncate(int length)
    {
        // A negative or too large length leaves the text as it is.
        if (length >= 0 && length < GetLength())
            m_str.resize(size_t(length));
    }

    // Assignment and concatenation
    CStringT& operator=(const T* p) { SetString(p); return *this; }
    CStringT& operator=(const YCHAR* p) { m_str = Convert(p ? View2(p) : View2()); return *this; }
    CStringT& operator=(const CStringT<YCHAR>& other) { m_str = Convert(View2(other.GetString(), other.GetLength())); return *this; }
    CStringT& operator=(T ch) { m_str.assign(1, ch); return *this; }
    CStringT& operator+=(const CStringT& s) { m_str += s.m_str; return *this; }
    // Null appends nothing.
    CStringT& operator+=(const T* p) { if (p) m_str += p; return *this; }
    CStringT& operator+=(T ch) { m_str.push_back(ch); return *this; }
    // Converts into a temporary of this width first, then appends that.
    CStringT& operator+=(const YCHAR* p) { return *this += CStringT(p); }

    // The operators work on a copy of the left side, so neither operand changes. One operand must
    // already be a CStringT; two bare pointers do not select these overloads.
    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, const T* b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const T* a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, T ch) { CStringT r(a); r += ch; return r; }
    friend CStringT operator+(T ch, const CStringT& b) { CStringT r(ch); r += b; return r; }

    // Comparison (code units; case-blind through ICU for UTF-16)
    int Compare(const T* p) const { return Sign(GetView().compare(p ? View(p) : View())); }
    int CompareNoCase(const T* p) const { return platform::CompareNoCase(GetView(), p ? View(p) : View()); }
    // Exists for UTF-16 strings only; calling it on a CStringA does not compile.
    int Collate(const T* p) const requires std::is_same_v<T, char16_t> { return platform::Collate(GetView(), p ? View(p) : View(), false); }
    int CollateNoCase(const T* p) const requires std::is_same_v<T, char16_t> { return platform::Collate(GetView(), p ? View(p) : View(), true); }

    // Compares the full stored lengths, embedded zeros included.
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
    // The pointer's text ends at its first zero, so a string with an embedded zero does not equal
    // its own GetString(). Null equals an empty string.
    friend bool operator==(const CStringT& a, const T* b) { return a.GetView() == (b ? View(b) : View()); }
    friend bool operator==(const T* a, const CStringT& b) { return b == a; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const T* b) { return !(a == b); }
    friend bool operator!=(const T* a, const CStringT& b) { return !(b == a); }
    // Orders by code unit, case-sensitive and without regard to language; Collate gives the user's
    // order.
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_str < b.m_str; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return b.m_str < a.m_str; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return !(b.m_str < a.m_str); }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return !(a.m_str < b.m_str); }

    // Extraction (arguments clamped as the original class does)
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const
    {
        // A negative start moves to 0 without shortening count, so Mid(-2, 3) returns the first
        // three characters.
        if (first < 0) first = 0;
        if (count < 0) count = 0;
        if (first > GetLength()) return CStringT();
        // Subtracting instead of adding first and count avoids integer overflow with a huge count.
        // For "abcdef", Mid(4, 10) is cut to 2 characters and gives "ef".
        if (count > GetLength() - first) count = GetLength() - first;
        return CStringT(m_str.substr(size_t(first), size_t(count)));
    }
    CStringT Left(int count) const { return Mid(0, count); }
    CStringT Right(int count) const
    {
        if (count < 0) count = 0;
        if (count >= GetLength()) return *this;
        return CStringT(m_str.substr(size_t(GetLength() - count)));
    }
    CStringT SpanIncluding(const T* set) const
    {
        // A null set acts as an empty one: no character belongs to it, so the result is empty.
        // SpanExcluding with null returns the whole text instead.
        size_t p = m_str.find_first_not_of(set ? set : EmptyLiteral());
        return p == StdString::npos ? *this : Left(int(p));
    }
    CStringT SpanExcluding(const T* set) const { size_t p = set ? m_str.find_first_of(set) : StdString::npos; return p == StdString::npos ? *this : Left(int(p)); }

    // Searching: -1 when not found
    int Find(T ch, int start = 0) const { return FindImpl(m_str.find(ch, ClampStart(start)), start); }
    // An empty sub is found at the start position itself, even when that equals the length.
    int Find(const T* sub, int start = 0) const { return sub ? FindImpl(m_str.find(sub, ClampStart(start)), start) : -1; }
    int ReverseFind(T ch) const { size_t p = m_str.rfind(ch); return p == StdString::npos ? -1 : int(p); }
    int FindOneOf(const T* set) const { size_t p = set ? m_str.find_first_of(set) : StdString::npos; return p == StdString::npos ? -1 : int(p); }

    // Editing
    CStringT& MakeUpper() { platform::MakeUpper(m_str); return *this; }
    CStringT& MakeLower() { platform::MakeLower(m_str); return *this; }
    CStringT& MakeReverse() { std::reverse(m_str.begin(), m_str.end()); return *this; }
    int Replace(T oldCh, T newCh)
    {
        int n = 0;
        for (T& c : m_str)
            if (c == oldCh) { c = newCh; ++n; }
        return n;
    }
    int Replace(const T* oldText, const T* newText)
    {
        size_t oldLen = platform::StrLen(oldText);
        // An empty search text would match at the same position forever in the loop below.
        if (oldLen == 0) return 0;
        View repl = newText ? View(newText) : View();
        StdString out;
        int n = 0;
        size_t pos = 0;
        // The search goes on behind each hit and never looks at inserted text: replacing "aa" by
        // "b" in "aaa" gives "ba" and returns 1. As the result is built aside, both arguments may
        // point into this string.
        for (size_t hit; (hit = m_str.find(oldText, pos, oldLen)) != StdString::npos; pos = hit + oldLen, ++n)
            out.append(m_str, pos, hit - pos).append(repl);
        // The rest behind the last hit is still missing from out; without a hit the string is left
        // alone.
        if (n) { out.append(m_str, pos, StdString::npos); m_str.swap(out); }
        return n;
    }
    int Remove(T ch)
    {
        // std::remove only moves the kept characters forward; erase then cuts the leftover tail,
        // and the difference in size is the number removed.
        size_t before = m_str.size();
        m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
        return int(before - m_str.size());
    }
    int Insert(int index, T ch) { return Insert(index, View(&ch, 1)); }
    int Insert(int index, const T* p) { return Insert(index, p ? View(p) : View()); }
    int Insert(int index, View v)
    {
        // A negative index inserts at the front and one past the end appends. The result is the
        // new length, not the position.
        index = std::clamp(index, 0, GetLength());
        m_str.insert(size_t(index), v);
        return GetLength();
    }
    int Delete(int index, int count = 1)
    {
        // The count is not reduced for a negative index, so Delete(-2, 3) removes the first three
        // characters. Like Insert it returns the resulting length.
        if (index < 0) index = 0;
        if (count > 0 && index < GetLength())
            m_str.erase(size_t(index), size_t(std::min(count, GetLength() - index)));
        return GetLength();
    }

    // Trimming: white space is blank, tab, line feed, vertical tab, form feed and carriage return
    CStringT& TrimRight()
    {
        // Bytes of multi-byte UTF-8 characters never match IsSpace after the cast, so narrow text
        // is not cut inside a character.
        size_t n = m_str.size();
        while (n && platform::IsSpace(char16_t(m_str[n - 1]))) --n;
        m_str.resize(n);
        return *this;
    }
    CStringT& TrimLeft()
    {
        size_t i = 0;
        while (i < m_str.size() && platform::IsSpace(char16_t(m_str[i]))) ++i;
        m_str.erase(0, i);
        return *this;
    }
    // Trimming the right end first leaves fewer characters for TrimLeft to move.
    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& TrimRight(T ch) { while (!m_str.empty() && m_str.back() == ch) m_str.pop_back(); return *this; }
    CStringT& TrimLeft(T ch) { size_t i = m_str.find_first_not_of(ch); m_str.erase(0, i == StdString::npos ? m_str.size() : i); return *this; }
    CStringT& Trim(T ch) { return TrimRight(ch).TrimLeft(ch); }
    CStringT& TrimRight(const T* set)
    {
        // A null set trims nothing. On an empty string the subtraction wraps to npos, which the
        // next line turns into length 0.
        size_t p = set ? m_str.find_last_not_of(set) : m_str.size() - 1;
        m_str.resize(p == StdString::npos ? 0 : p + 1);
        return *this;
    }
    CStringT& TrimLeft(const T* set)
    {
        size_t p = set ? m_str.find_first_not_of(set) : 0;
        // npos means that every character belongs to the set, so all of it goes.
        m_str.erase(0, p == StdString::npos ? m_str.size() : p);
        return *this;
    }
    CStringT& Trim(const T* set) { return TrimRight(set).TrimLeft(set); }

    // Splits off the next token; start moves past it and becomes -1 (with an empty result) at the end.
    CStringT Tokenize(const T* delimiters, int& start) const
    {
        // Callers begin with start at 0 and loop until it is -1. Delimiters in a row make no empty
        // tokens: "a,,b" split at "," gives "a" with start 2, then "b" with start 5, and the third
        // call sets -1.
        if (start < 0 || start >= GetLength()) { start = -1; return CStringT(); }
        View delims = delimiters ? View(delimiters) : View();
        size_t from = m_str.find_first_not_of(delims, size_t(start));
        if (from == StdString::npos) { start = -1; return CStringT(); }
        size_t to = m_str.find_first_of(delims, from);
        if (to == StdString::npos) to = m_str.size();
        // Skips the delimiter that ended the token. After the last token this lies past the end,
        // so that token is still returned and only the next call reports the end.
        start = int(to) + 1;
        return CStringT(m_str.substr(from, to - from));
    }

    // printf-style formatting with the original framework's conventions: in a wide format %s takes
    // a wide string and %S a narrow one (the reverse in a narrow format); %hs and %ls name the width
    // outright. Arguments carry their types, so a mismatched argument is printed safely. The text is
    // built aside and stored at the end, so the string itself may be the format or an argument.
    template <typename... Args>
    void Format(const T* format, const Args&... args)
    {
        // The unused first element keeps the array from having size zero when there are no
        // arguments; list + 1 skips it.
        const platform::FormatArg list[] = {platform::FormatArg(), platform::MakeFormatArg(args)...};
        StdString text;
        platform::FormatInto(text, format, list + 1, sizeof...(Args));
        // Replacing m_str only now keeps pointers into it valid while FormatInto reads them.
        m_str.swap(text);
    }
    template <typename... Args>
    void AppendFormat(const T* format, const Args&... args)
    {
        const platform::FormatArg list[] = {platform::FormatArg(), platform::MakeFormatArg(args)...};
        StdString text;
        platform::FormatInto(text, format, list + 1, sizeof...(Args));
        m_str += text;
    }

private:
    using View2 = std::basic_string_view<YCHAR>;
    // A literal has a fixed width, so a static zero of type T serves both instantiations; it
    // outlives every call.
    static const T* EmptyLiteral() { static const T zero[1] = {0}; return zero; }
    // The constraints leave one Convert per width, the one that takes text of the other width.
    static StdString Convert(std::u16string_view v) requires std::is_same_v<T, char> { return platform::Utf16ToUtf8(v); }
    static StdString Convert(std::string_view v) requires std::is_same_v<T, char16_t> { return platform::Utf8ToUtf16(v); }
    static int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
    size_t ClampStart(int start) const { return start < 0 ? 0 : size_t(start); }
    // Narrows the standard result to the int convention: npos becomes -1.
    int FindImpl(size_t pos, int start) const { return (start > GetLength() || pos == StdString::npos) ? -1 : int(pos); }

    StdString m_str;
};

// Lets both widths serve as keys in unordered containers. It hashes the full stored text, as
// operator== compares it, so equal strings hash alike; keys differing only in case stay distinct.
template <typename T>
struct std::hash<CStringT<T>> {
    size_t operator()(const CStringT<T>& s) const noexcept { return std::hash<std::basic_string_view<T>>()(s.GetView()); }
};
