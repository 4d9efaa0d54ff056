/*
 * Plain text helpers that work on copies and leave the caller's string as it is.
 */
#include "items/views/VisualItemTexts.h"

CString TabsToBlanks(const CString& text)
{
    CString result(text);
    result.Replace(u'\t', u' ');
    return result;
}

CString RemoveTrailingCarriageReturns(const CString& text)
{
    CString result(text);
    result.TrimRight(u'\r');
    return result;
}

CString CutWithMarker(const CString& text, int maximum)
{
    if (text.GetLength() <= maximum)
        return text;
    return text.Left(maximum) + kCutMarker;
}

CString MakeOneLineNotes(const CString& text, int maximum)
{
    // The cut comes before the flattening, so the result can be shorter than maximum even for a
    // long text.
    CString result = text.Left(maximum);
    result.Replace(u'\r', u' ');
    result.Replace(u'\t', u' ');
    result.Trim();
    // One Replace only halves a run, so it repeats until nothing changes: five blanks become
    // three, two, then one.
    while (result.Replace(u"  ", u" ") > 0) {
    }
    return result;
}

CString MakeNotesCellText(const CString& text, int maximum)
{
    CString result = text.Left(maximum);
    result.Replace(u'\r', u' ');
    return result;
}
