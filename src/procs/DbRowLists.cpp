/*
 * Splits the comma-terminated list columns of a row into containers. Category text goes piece by
 * piece through LeadingNumber and is then checked against the known categories, while user names
 * are taken as they stand. ReadRowCategories replaces the caller's list; ReadRowUsers adds to it.
 */
#include "procs/DbRowLists.h"

#include "items/CCategoryMan.h"

#include <algorithm>

namespace {

// The value of the leading decimal digits after blanks and an optional sign (as the C library's
// integer reading does); 0 when there are none. Values beyond 32 bits read as 0: no uid is that large.
long long LeadingNumber(const CString& piece)
{
    int i = 0;
    while (i < piece.GetLength() && (piece[i] == u' ' || piece[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < piece.GetLength() && (piece[i] == u'+' || piece[i] == u'-'))
        negative = piece[i++] == u'-';
    long long value = 0;
    for (; i < piece.GetLength() && piece[i] >= u'0' && piece[i] <= u'9'; ++i) {
        value = value * 10 + (piece[i] - u'0');
        // Checked after each digit, so value stays below 43 billion and cannot overflow however
        // long the piece is.
        if (value > 0xFFFFFFFFLL)
            return 0;
    }
    return negative ? -value : value;
}

} // namespace

DbRowCategories ReadRowCategories(const CString& text, const CCategoryMan& known, CCategoryContainer& list)
{
    list.RemoveAll();
    DbRowCategories result;
    CString rest(text);
    rest.TrimRight(u',');
    int start = 0;
    // "12,15," is trimmed to "12,15"; the pieces start at 0 and 3, then start becomes 6, beyond
    // the length 5, and the loop ends.
    while (start <= rest.GetLength() && !rest.IsEmpty()) {
        int comma = rest.Find(u',', start);
        if (comma < 0)
            comma = rest.GetLength();
        const long long number = LeadingNumber(rest.Mid(start, comma - start));
        start = comma + 1;
        if (number <= 0)
            continue;
        const UINT uid = UINT(number);
        const int index = known.FindIndex(uid);
        if (index < 0)
            continue;
        list.Add(uid);
        // Uid 0 was skipped above, so 0 here means that no category has been kept yet.
        if (result.first == 0) {
            result.first = uid;
            result.position = int16_t(index);
        }
    }
    return result;
}

void ReadRowUsers(const CString& text, CStringArray& users)
{
    int start = 0;
    for (int comma = text.Find(u','); comma >= 0; comma = text.Find(u',', start)) {
        const CString name = text.Mid(start, comma - start);
        start = comma + 1;
        const auto& names = users.Std();
        // The search covers names already in the list before the call too, so several rows can be
        // gathered into one list without repeats.
        if (std::find(names.begin(), names.end(), name) == names.end())
            users.Add(name);
    }
}
