/*
 * Cuts an SQL script into statements ended by '^' and looks for words in SQL text without being
 * misled by literals, quoted names or comments. SkipNonCode is the common scanner: the searches
 * reach it through ForEachCodeChar, while splitting and trimming call it directly because they
 * treat literals and comments differently. Splitting appends to the caller's list and stops at the
 * first error, so statements found before it stay in the list.
 */
#include "dbtools/SqlScriptSplitter.h"

#include "core/text/AsciiText.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t npos = std::string_view::npos;

// The dollar sign belongs to names, so CRYPT_PAGE is not found as a word inside MON$CRYPT_PAGE.
// The cast matters because isalnum is undefined for negative char values.
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// When a literal, a quoted name or a comment starts at pos: the position just after it (npos when it never
// ends). Otherwise pos itself.
size_t SkipNonCode(std::string_view text, size_t pos)
{
    const char c = text[pos];
    if (c == '\'' || c == '"') {
        // A doubled quote inside is an escaped quote: it closes and reopens, which comes to the same.
        const size_t end = text.find(c, pos + 1);
        return end == npos ? npos : end + 1;
    }
    if (c == '-' && pos + 1 < text.size() && text[pos + 1] == '-') {
        const size_t end = text.find('\n', pos + 2);
        // The newline itself is left to the caller, which needs it to count lines and to see the
        // next line start. A line comment at the very end of the text is complete without one.
        return end == npos ? text.size() : end;
    }
    if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
        const size_t end = text.find("*/", pos + 2);
        return end == npos ? npos : end + 2;
    }
    return pos;
}

// Whether the line starting at pos (after blanks) is an isql SET TERM command.
bool IsSetTermLine(std::string_view text, size_t pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    // Eight characters are "SET", exactly one blank and "TERM"; a shorter remainder fails the size
    // test before it is indexed.
    const std::string_view rest = text.substr(pos, 8);
    return rest.size() == 8 && EqualsNoCaseAscii(rest.substr(0, 3), "SET") && IsBlank(rest[3]) &&
           EqualsNoCaseAscii(rest.substr(4, 4), "TERM");
}

// Calls onCode(position) for every character outside literals, quoted names and comments. False when a
// literal or a block comment does not end.
template <typename OnCode>
bool ForEachCodeChar(std::string_view text, OnCode onCode)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t after = SkipNonCode(text, pos);
        if (after == npos)
            return false;
        if (after != pos) {
            pos = after;
            continue;
        }
        // A false from the callback means it has what it wants, which is no error, so the result
        // is still true.
        if (!onCode(pos))
            return true;
        ++pos;
    }
    return true;
}

} // namespace

std::string_view TrimSqlText(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        if (IsBlank(text[pos])) {
            ++pos;
            continue;
        }
        const char c = text[pos];
        // Quotes are left out of the test, since a leading literal or quoted name is part of the
        // statement.
        const bool comment = (c == '-' || c == '/') && SkipNonCode(text, pos) != pos;
        if (!comment)
            break;
        const size_t after = SkipNonCode(text, pos);
        // A block comment that does not end takes the rest of the text, and the result is empty.
        pos = after == npos ? text.size() : after;
    }
    size_t end = text.size();
    while (end > pos && IsBlank(text[end - 1]))
        --end;
    return text.substr(pos, end - pos);
}

bool SplitSqlScript(std::string_view script, std::vector<SqlScriptStatement>& statements, std::string& error)
{
    // Runs from just after the previous terminator, so it can include comments ahead of the
    // statement; TrimSqlText removes them when the statement is stored.
    size_t statementStart = 0;
    int statementLine = 0; // line of the current statement's first code character; 0 while it has none
    int line = 1;
    bool atLineStart = true;
    size_t pos = 0;
    while (pos < script.size()) {
        // The terminator is fixed as '^', so the command is skipped rather than obeyed. Scanned as
        // code, the '^' in "SET TERM ^ ;" would end a statement.
        if (atLineStart && IsSetTermLine(script, pos)) {
            if (statementLine != 0) {
                error = "line " + std::to_string(line) + ": SET TERM inside a statement";
                return false;
            }
            const size_t end = script.find('\n', pos);
            // Stops on the newline, not after it, so the next pass counts the line and sets
            // atLineStart again.
            pos = end == npos ? script.size() : end;
            statementStart = pos;
            atLineStart = false;
            continue;
        }
        const size_t after = SkipNonCode(script, pos);
        if (after == npos) {
            error = "line " + std::to_string(line) + ": a literal or comment does not end";
            return false;
        }
        if (after != pos) {
            const bool literal = script[pos] == '\'' || script[pos] == '"';
            // A literal or quoted name begins a statement, while a comment does not; a comment
            // followed by '^' is therefore still an empty statement.
            if (literal && statementLine == 0)
                statementLine = line;
            // Counts the newlines inside block comments and multi-line literals, which the
            // character branch below never sees.
            line += static_cast<int>(std::count(script.begin() + pos, script.begin() + after, '\n'));
            atLineStart = false;
            pos = after;
            continue;
        }
        const char c = script[pos];
        if (c == '^') {
            if (statementLine == 0) {
                error = "line " + std::to_string(line) + ": an empty statement";
                return false;
            }
            const std::string_view text = TrimSqlText(script.substr(statementStart, pos - statementStart));
            statements.push_back({std::string(text), statementLine});
            statementStart = pos + 1;
            statementLine = 0;
        } else if (!IsBlank(c) && statementLine == 0) {
            statementLine = line;
        }
        if (c == '\n') {
            ++line;
            atLineStart = true;
        } else {
            atLineStart = false;
        }
        ++pos;
    }
    // Blanks and comments after the last '^' leave the line at 0 and are accepted. The error gives
    // the line where the open statement began, not the end of the script.
    if (statementLine != 0) {
        error = "line " + std::to_string(statementLine) + ": a statement without its terminator '^'";
        return false;
    }
    return true;
}

// Gives the position of the first whole-word match outside parentheses, or npos. In "SELECT
// (SELECT 1 FROM A) FROM B" the first FROM is at depth 1, so FROM is found at 25.
size_t FindTopLevelKeyword(std::string_view text, std::string_view keyword)
{
    size_t found = npos;
    int depth = 0;
    ForEachCodeChar(text, [&](size_t pos) {
        const char c = text[pos];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && (pos == 0 || !IsWordChar(text[pos - 1])) &&
                   EqualsNoCaseAscii(text.substr(pos, keyword.size()), keyword) &&
                   (pos + keyword.size() == text.size() || !IsWordChar(text[pos + keyword.size()]))) {
            found = pos;
            return false;
        }
        return true;
    });
    return found;
}

// Gives the words in upper case and in order; a maxWords of 0 sets no limit. Quoted names are not
// code and do not appear: ALTER TABLE "X" gives ALTER and TABLE.
std::vector<std::string> ListSqlWords(std::string_view text, size_t maxWords)
{
    std::vector<std::string> words;
    std::string current;
    ForEachCodeChar(text, [&](size_t pos) {
        const char c = text[pos];
        if (IsWordChar(c)) {
            current += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // A word ends where the code stops being a word character, a literal or a comment included.
            if (pos + 1 < text.size() && IsWordChar(text[pos + 1]))
                return true;
        }
        if (!current.empty()) {
            words.push_back(current);
            current.clear();
        }
        // Ends the scan once the limit is reached: with 2, "create table T1" gives CREATE and
        // TABLE, and T1 is not read.
        return maxWords == 0 || words.size() < maxWords;
    });
    if (!current.empty() && (maxWords == 0 || words.size() < maxWords))
        words.push_back(current);
    return words;
}

// Unlike FindTopLevelKeyword, it matches at any parenthesis depth. The characters on both sides
// are checked, so ID is not found in UID or ID2.
bool ContainsSqlWord(std::string_view text, std::string_view word)
{
    bool found = false;
    ForEachCodeChar(text, [&](size_t pos) {
        if ((pos == 0 || !IsWordChar(text[pos - 1])) && EqualsNoCaseAscii(text.substr(pos, word.size()), word) &&
            (pos + word.size() == text.size() || !IsWordChar(text[pos + word.size()]))) {
            found = true;
            return false;
        }
        return true;
    });
    return found;
}
