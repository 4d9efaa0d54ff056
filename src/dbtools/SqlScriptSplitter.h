// SqlScriptSplitter: cuts the text of one of the schema's SQL files into statements. A statement ends with
// '^' (the terminator isql uses after "SET TERM ^ ;"); a '^' inside a string literal, a quoted name or a
// comment does not count. Lines beginning with "SET TERM" are isql commands and are left out, as are the
// comments and blanks in front of a statement; comments inside a statement stay part of its text.
// Also the small lexical helpers the schema reader needs: the position of a keyword at the top level of a
// text (outside parentheses, literals and comments) and the search for a whole word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dbtools/LibraryExport.h"

struct QRVN_DBTOOLS_EXPORT SqlScriptStatement {
    std::string text; // without the terminator, the comments before it and surrounding blanks
    int line = 0;     // 1-based line of the statement's first character
};

// Splits a script. False when the text ends inside a literal or a comment, or when anything but blanks and
// comments follows the last terminator; error then says what and where (line number).
QRVN_DBTOOLS_EXPORT bool SplitSqlScript(std::string_view script, std::vector<SqlScriptStatement>& statements, std::string& error);

// The text without the blanks and comments at its start and the blanks at its end.
QRVN_DBTOOLS_EXPORT std::string_view TrimSqlText(std::string_view text);

// The position of the first occurrence of the keyword (ASCII letters, compared without case) as a whole
// word at parenthesis depth 0, outside literals, quoted names and comments; npos when there is none.
QRVN_DBTOOLS_EXPORT size_t FindTopLevelKeyword(std::string_view text, std::string_view keyword);

// Whether the word (compared without case) occurs as a whole word outside literals, quoted names and
// comments.
QRVN_DBTOOLS_EXPORT bool ContainsSqlWord(std::string_view text, std::string_view word);

// The words of the text in order (identifiers and keywords, upper-cased), outside literals, quoted names
// and comments; punctuation is skipped. At most maxWords are returned (0: all).
QRVN_DBTOOLS_EXPORT std::vector<std::string> ListSqlWords(std::string_view text, size_t maxWords = 0);
