/*
 * Turns the included step table into complete SQL texts per schema version, generating the
 * procedure declarations the table only names. Small text helpers cut the table and the schema's
 * procedure headers into words, lines and columns. Build then makes three passes: it reads the
 * table forwards and looks up current signatures, undoes the recorded changes from the newest
 * entry back to the oldest, and finally writes the texts in table order. The passes must run in
 * that order, because an entry's signatures are known only once all later entries have been
 * undone. EntriesFor afterwards selects from the finished list by version.
 */
#include "dbtools/UpgradeStepList.h"

#include "core/log/CLogMan.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

// One entry as the table holds it, unparsed. In texts, a line that starts with free, create or
// declare names procedures, and any other line is taken over as it stands.
struct UpgradeEntrySource {
    DWORD version;
    const char* texts;
    // An entry without signature changes needs an empty string here, not null, because Lines
    // builds a stream from the pointer.
    const char* changes;
};

// The order matters: Build walks this array and its parsed entries by the same index, and undoing
// changes from the end backwards assumes that later entries come later.
const UpgradeEntrySource kUpgradeEntrySources[] = {
#include "dbtools/UpgradeStepTable.inc"
};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Brings a type to one spelling whatever its layout, so "DOUBLE   PRECISION" becomes "DOUBLE
// PRECISION" and two signatures compare equal when only their spacing differs.
std::string CollapseBlanks(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char c : Trim(text)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Blank lines are dropped, so callers may rely on each line holding at least one word. A statement
// in the table has to fit on one line, since every line becomes an entry of its own.
std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!Trim(line).empty())
            lines.push_back(Trim(line));
    return lines;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Splits at the separators that stand outside parentheses.
std::vector<std::string> SplitOutsideParentheses(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    // The depth keeps the comma of a type in place: "A NUMERIC(18,4), B DATE" gives two parts, not
    // three. An empty part between two separators is kept, and ParseColumn then rejects it; an
    // empty part at the end is dropped.
    int depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        if (c == ')')
            --depth;
        if (c == separator && depth == 0) {
            parts.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!Trim(current).empty())
        parts.push_back(Trim(current));
    return parts;
}

// The name ends at the first blank and the rest is the type, so a type may have several words: "A
// DOUBLE PRECISION" gives "A" and "DOUBLE PRECISION". A name without a type is refused.
bool ParseColumn(const std::string& text, ProcedureColumn& column)
{
    const std::string trimmed = CollapseBlanks(text);
    const size_t blank = trimmed.find(' ');
    if (blank == std::string::npos)
        return false;
    column.name = trimmed.substr(0, blank);
    column.type = trimmed.substr(blank + 1);
    return true;
}

// The text inside the parentheses that open at `open`; npos in `end` when they do not close.
std::string Parenthesized(const std::string& text, size_t open, size_t& end)
{
    // Counting the depth finds the partner of the first parenthesis, not the first closing one.
    // For "(A CHAR(8))" with open 0, the depth is 2 inside CHAR and reaches 0 at index 10, so end
    // is 11 and the result "A CHAR(8)".
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0) {
            end = i + 1;
            return text.substr(open + 1, i - open - 1);
        }
    }
    end = std::string::npos;
    return std::string();
}

// An empty text succeeds with no columns. Parenthesized also returns an empty text for an unclosed
// list, so a caller has to check its end as well as this result.
bool ParseColumns(const std::string& list, std::vector<ProcedureColumn>& columns)
{
    columns.clear();
    for (const std::string& part : SplitOutsideParentheses(list, ',')) {
        ProcedureColumn column;
        if (!ParseColumn(part, column))
            return false;
        columns.push_back(column);
    }
    return true;
}

std::string FormatColumns(const std::vector<ProcedureColumn>& columns)
{
    std::string text = "(";
    for (size_t i = 0; i < columns.size(); ++i)
        text += (i ? ",\n    " : "\n    ") + columns[i].name + " " + columns[i].type;
    return text + ")";
}

// Builds a declaration with a placeholder body. An empty list is left out together with its
// parentheses and, for results, the RETURNS word.
std::string MakeDeclaration(const char* verb, const std::string& name, const ProcedureSignature& signature,
                            bool returnsRows)
{
    std::string text = std::string(verb) + " PROCEDURE " + name;
    if (!signature.parameters.empty())
        text += " " + FormatColumns(signature.parameters);
    if (!signature.results.empty())
        text += "\nRETURNS " + FormatColumns(signature.results);
    return text + "\nAS\n" + (returnsRows ? "BEGIN SUSPEND; END" : "BEGIN END");
}

// Gives the index of the exact, case-sensitive name, or -1.
int FindColumn(const std::vector<ProcedureColumn>& columns, const std::string& name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return int(i);
    return -1;
}

// One change line undone on the lists: the lists before the entry from those after it.
bool UndoChange(const std::vector<std::string>& words, const std::string& line, ProcedureSignature& signature,
                std::string& error)
{
    // Words are the procedure, the list, the operation and its operands. Any second word other
    // than "params" selects the results.
    std::vector<ProcedureColumn>& columns = words[1] == "params" ? signature.parameters : signature.results;
    const std::string& op = words[2];
    // The entry added these columns, so undoing takes them out: "P params + C" turns A, B, C into
    // A, B.
    if (op == "+") {
        for (size_t i = 3; i < words.size(); ++i) {
            const int at = FindColumn(columns, words[i]);
            if (at < 0) {
                error = "no column " + words[i] + " to take out: " + line;
                return false;
            }
            columns.erase(columns.begin() + at);
        }
        return true;
    }
    // The entry removed these columns, so the line carries their full definitions and the column
    // they followed. "P params - A: B INTEGER; C DATE" turns A, D into A, B, C, D; the anchor "^"
    // puts them at the front.
    if (op == "-") {
        const size_t colon = line.find(':');
        // Cuts off the colon, which has to follow the anchor without a blank.
        const std::string anchor = words[3].substr(0, words[3].size() - 1);
        int at = 0;
        if (anchor != "^") {
            at = FindColumn(columns, anchor);
            if (at < 0) {
                error = "no column " + anchor + " to put columns after: " + line;
                return false;
            }
            ++at;
        }
        for (const std::string& part : SplitOutsideParentheses(line.substr(colon + 1), ';')) {
            ProcedureColumn column;
            if (!ParseColumn(part, column)) {
                error = "unreadable column: " + line;
                return false;
            }
            // Advancing the position after each insertion keeps the columns in the order in which
            // the line lists them.
            columns.insert(columns.begin() + at++, column);
        }
        return true;
    }
    // The column's earlier type follows its name, hence the fifth word. A shorter type line drops
    // through to the unknown change error.
    if (op == "type" && words.size() >= 5) {
        const int at = FindColumn(columns, words[3]);
        if (at < 0) {
            error = "no column " + words[3] + " to retype: " + line;
            return false;
        }
        columns[size_t(at)].type = CollapseBlanks(line.substr(line.find(words[3]) + words[3].size()));
        return true;
    }
    // The line gives the order before the entry. The new list is built aside, so a failure leaves
    // the signature's columns as they were.
    if (op == "order") {
        std::vector<ProcedureColumn> ordered;
        for (size_t i = 3; i < words.size(); ++i) {
            const int at = FindColumn(columns, words[i]);
            if (at < 0) {
                error = "no column " + words[i] + " to order: " + line;
                return false;
            }
            ordered.push_back(columns[size_t(at)]);
        }
        if (ordered.size() != columns.size()) {
            error = "the order does not name every column: " + line;
            return false;
        }
        columns = ordered;
        return true;
    }
    error = "unknown change: " + line;
    return false;
}

// Added columns are taken out before removed ones are put back (their anchors are columns of the
// lists before the entry), then types and the order are set.
int UndoRank(const std::string& op)
{
    // An unknown operation also gets the last rank; UndoChange is what reports it.
    return op == "+" ? 0 : op == "-" ? 1 : op == "type" ? 2 : 3;
}

// Stores the message if the caller wants one. Build joins the call to E_INVALIDARG with a comma
// operator, so the returned false is dropped there and the code is what it returns.
bool Fail(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// A parsed line of an entry's texts, kept between the first and last pass of Build because its
// declarations cannot be written until the signatures have been walked back.
struct EntryLine {
    std::string verb; // free, create, declare; empty for a text that stands as it is
    std::vector<std::string> names;
    std::string text;
};

} // namespace

bool ParseProcedureSignature(const std::string& header, ProcedureSignature& signature)
{
    // Both lists start empty, so a header without parameters or RETURNS is valid and leaves them
    // so.
    signature = ProcedureSignature();
    const std::vector<std::string> words = Words(header);
    if (words.size() < 3 || words[1] != "PROCEDURE")
        return false;
    size_t at = header.find_first_not_of(" \t\r\n", header.find("PROCEDURE") + 9);
    // The name may touch its list, as in "NAME(A INTEGER)", so a parenthesis ends it just as a
    // blank does.
    at = header.find_first_of(" (\r\n\t", at);
    size_t end = 0;
    if (at != std::string::npos)
        at = header.find_first_not_of(" \t\r\n", at);
    if (at != std::string::npos && header[at] == '(') {
        if (!ParseColumns(Parenthesized(header, at, end), signature.parameters) || end == std::string::npos)
            return false;
        at = header.find_first_not_of(" \t\r\n", end);
    }
    if (at == std::string::npos)
        return true;
    if (header.compare(at, 7, "RETURNS") != 0)
        return false;
    at = header.find('(', at);
    if (at == std::string::npos)
        return false;
    // The operands run from left to right, so end is set before it is tested. Anything but blanks
    // after the result list makes the header unreadable.
    return ParseColumns(Parenthesized(header, at, end), signature.results) && end != std::string::npos &&
           Trim(header.substr(end)).empty();
}

const CUpgradeStepList& CUpgradeStepList::GetBuiltIn()
{
    static const CUpgradeStepList list = [] {
        CUpgradeStepList made;
        std::string error;
        if (made.Build(CSchemaSource::GetBuiltIn(), &error) != 0) {
            QLOG_ERROR(E_INVALIDARG, CString(error.c_str()));
            made.m_entries.clear();
        }
        return made;
    }();
    return list;
}

// Works on local lists and fills m_entries only at the end, so a failed build leaves the list
// empty, not partly made.
HRESULT CUpgradeStepList::Build(const CSchemaSource& schema, std::string* error)
{
    m_entries.clear();
    std::vector<UpgradeEntry> entries;
    std::vector<std::vector<EntryLine>> lines;
    std::map<std::string, ProcedureSignature> signatures; // walking backwards: the lists at that point
    std::map<std::string, bool> returnsRows;
    for (const UpgradeEntrySource& source : kUpgradeEntrySources) {
        UpgradeEntry entry;
        entry.version = source.version;
        std::vector<EntryLine> entryLines;
        for (const std::string& line : Lines(source.texts)) {
            const std::vector<std::string> words = Words(line);
            EntryLine parsed;
            if (words[0] == "free" || words[0] == "create" || words[0] == "declare") {
                parsed.verb = words[0];
                parsed.names.assign(words.begin() + 1, words.end());
                for (const std::string& name : parsed.names) {
                    // Freed and declared procedures share one list, as both exist before the entry
                    // and need their earlier signature.
                    std::vector<std::string>& list = parsed.verb == "create" ? entry.created : entry.declared;
                    if (std::find(list.begin(), list.end(), name) == list.end())
                        list.push_back(name);
                    // A signature is read from the schema once per procedure. After this pass the
                    // map therefore holds the current lists, the starting point of the walk back.
                    if (signatures.count(name) != 0)
                        continue;
                    const SchemaStatement* procedure = schema.FindProcedure(name);
                    if (procedure == nullptr)
                        return Fail(error, "no procedure " + name + " in the schema"), E_INVALIDARG;
                    if (!ParseProcedureSignature(procedure->header, signatures[name]))
                        return Fail(error, "unreadable header of " + name), E_INVALIDARG;
                    // The current schema's flag serves for every older declaration of the
                    // procedure too.
                    returnsRows[name] = procedure->returnsRows;
                }
            } else {
                parsed.text = line;
                entry.statements.push_back(line);
            }
            entryLines.push_back(parsed);
        }
        // A procedure the entry creates has no signature before it, so it must not stay among the
        // declared ones.
        for (const std::string& name : entry.created)
            entry.declared.erase(std::remove(entry.declared.begin(), entry.declared.end(), name),
                                 entry.declared.end());
        entries.push_back(entry);
        lines.push_back(entryLines);
    }

    // On reaching an entry, signatures holds the lists after it; undoing its changes leaves those
    // before it, which are also the lists after the previous entry. If P is now A, B, C and the
    // last entry added C, that entry gets after A, B, C and before A, B, and an earlier entry
    // declaring P gets after A, B.
    for (size_t i = entries.size(); i-- > 0;) {
        UpgradeEntry& entry = entries[i];
        for (const std::string& name : entry.created)
            entry.after[name] = signatures[name];
        for (const std::string& name : entry.declared)
            entry.after[name] = signatures[name];
        std::vector<std::pair<std::vector<std::string>, std::string>> changes;
        for (const std::string& line : Lines(kUpgradeEntrySources[i].changes))
            changes.emplace_back(Words(line), line);
        // The sort is stable, so lines of the same kind are undone in table order, which matters
        // when one restored column is the anchor of the next.
        std::stable_sort(changes.begin(), changes.end(),
                         [](const auto& a, const auto& b) { return UndoRank(a.first[2]) < UndoRank(b.first[2]); });
        for (const auto& [words, line] : changes) {
            // A change to a procedure the entry does not declare would shift the history of all
            // earlier entries without any statement that carries it out.
            if (words.size() < 4 || entry.after.count(words[0]) == 0)
                return Fail(error, "a change of a procedure the entry does not declare: " + line), E_INVALIDARG;
            std::string why;
            if (!UndoChange(words, line, signatures[words[0]], why))
                return Fail(error, why), E_INVALIDARG;
        }
        for (const std::string& name : entry.declared)
            entry.before[name] = signatures[name];
    }

    for (size_t i = 0; i < entries.size(); ++i) {
        UpgradeEntry& entry = entries[i];
        for (const EntryLine& line : lines[i]) {
            if (line.verb.empty()) {
                entry.texts.push_back(line.text);
                continue;
            }
            for (const std::string& name : line.names) {
                // Freeing keeps the lists the database has at that point and only empties the
                // body; the other verbs write the lists the entry leads to. One entry can thus
                // free a procedure, change tables and then declare it anew.
                if (line.verb == "free")
                    entry.texts.push_back(MakeDeclaration("ALTER", name, entry.before[name], returnsRows[name]));
                else
                    entry.texts.push_back(MakeDeclaration(line.verb == "create" ? "CREATE" : "ALTER", name,
                                                          entry.after[name], returnsRows[name]));
            }
        }
    }
    m_entries = std::move(entries);
    return 0;
}

// The comparison is strict, so a database already at an entry's version skips it: with entries of
// versions 3, 5 and 5, version 3 gives the indices 1 and 2. The result is empty when nothing is
// left to run.
std::vector<size_t> CUpgradeStepList::EntriesFor(DWORD version) const
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (version < m_entries[i].version)
            indices.push_back(i);
    return indices;
}
