// VisualItemTexts: how item texts are shortened and flattened for the rows and drawn items of the
// tables. Rows show one line, so line breaks and tabs become blanks there; drawn items keep line
// breaks but stop at a length and mark the cut with a line "<...>". Notes use a carriage return
// alone as the line break.
#pragma once

#include "platform/base/CStringT.h"

// What is appended to a text that was cut for display.
inline constexpr const char16_t* kCutMarker = u"\r<...>";

// Every tab turned into a blank.
CString TabsToBlanks(const CString& text);
// The text without the carriage returns at its end.
CString RemoveTrailingCarriageReturns(const CString& text);
// The first maximum characters, followed by kCutMarker when the text was longer.
CString CutWithMarker(const CString& text, int maximum);
// The notes cell of a note row: the first maximum characters, carriage returns and tabs turned into
// blanks, blanks trimmed at both ends and every run of blanks reduced to one.
CString MakeOneLineNotes(const CString& text, int maximum);
// The notes cell of an event or task row: the first maximum characters, each carriage return turned
// into a blank.
CString MakeNotesCellText(const CString& text, int maximum);
