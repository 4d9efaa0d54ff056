/*
 * Cuts the SQL schema files into classified statements and builds from them the texts that create
 * or alter database objects. Parse splits each file, lets Classify find the kind and name of every
 * piece, and divides procedures and triggers into header and body. The statement list it fills is
 * the one state that the queries and text builders work from, and its order is the order of the
 * files and of the statements in them. Creation runs in two passes: GetCreationList gives routines
 * stub bodies, and GetBodyList then replaces these with the real ones.
 */
#include "dbtools/CSchemaSource.h"

#include "core/text/AsciiText.h"
#include "core/log/CLogMan.h"
#include "dbtools/SchemaSourceFiles.h"
#include "dbtools/SqlScriptSplitter.h"

#include <algorithm>

namespace {

// The kind of a statement and the position of its object's name among its first words; false for a
// statement the schema does not use.
bool Classify(const std::vector<std::string>& words, SchemaObjectKind& kind, size_t& nameIndex)
{
    struct Form {
        std::vector<std::string_view> lead;
        SchemaObjectKind kind;
    };
    // No lead is the beginning of another, so the order of the entries does not decide a match. A
    // form not listed, such as CREATE UNIQUE INDEX, makes Parse fail, so a new kind of statement
    // needs an entry here.
    static const Form forms[] = {
        {{"CREATE", "GENERATOR"}, SchemaObjectKind::Generator},
        {{"CREATE", "SEQUENCE"}, SchemaObjectKind::Generator},
        {{"SET", "GENERATOR"}, SchemaObjectKind::GeneratorValue},
        {{"CREATE", "DOMAIN"}, SchemaObjectKind::Domain},
        {{"CREATE", "EXCEPTION"}, SchemaObjectKind::Exception},
        {{"CREATE", "TABLE"}, SchemaObjectKind::Table},
        {{"CREATE", "VIEW"}, SchemaObjectKind::View},
        {{"CREATE", "INDEX"}, SchemaObjectKind::Index},
        {{"CREATE", "ASC", "INDEX"}, SchemaObjectKind::Index},
        {{"CREATE", "ASCENDING", "INDEX"}, SchemaObjectKind::Index},
        {{"CREATE", "DESC", "INDEX"}, SchemaObjectKind::Index},
        {{"CREATE", "DESCENDING", "INDEX"}, SchemaObjectKind::Index},
        {{"DECLARE", "EXTERNAL", "FUNCTION"}, SchemaObjectKind::ExternalFunction},
        {{"CREATE", "PROCEDURE"}, SchemaObjectKind::Procedure},
        {{"CREATE", "TRIGGER"}, SchemaObjectKind::Trigger},
        {{"CREATE", "ROLE"}, SchemaObjectKind::Role},
        {{"GRANT"}, SchemaObjectKind::Grant},
    };
    for (const Form& form : forms) {
        // std::equal reads as many words as the lead has, so a shorter list must be skipped first.
        if (words.size() < form.lead.size())
            continue;
        if (!std::equal(form.lead.begin(), form.lead.end(), words.begin()))
            continue;
        kind = form.kind;
        // The name follows the lead: word 2 in CREATE TABLE T, word 3 in CREATE DESC INDEX I,
        // counted from 0. The index can lie past the end of words; Parse checks that.
        nameIndex = form.lead.size();
        return true;
    }
    return false;
}

// The text of a module name in "MODULE_NAME 'X'", or empty.
std::string ModuleNameOf(const std::string& text)
{
    const size_t keyword = FindTopLevelKeyword(text, "MODULE_NAME");
    if (keyword == std::string::npos)
        return {};
    const size_t open = text.find('\'', keyword);
    // A missing opening quote is passed on as npos, because npos + 1 would wrap to 0 and search
    // from the start of the text.
    const size_t close = open == std::string::npos ? open : text.find('\'', open + 1);
    if (close == std::string::npos)
        return {};
    return text.substr(open + 1, close - open - 1);
}

std::string Location(const std::string& file, int line)
{
    return file + ":" + std::to_string(line);
}

} // namespace

const CSchemaSource& CSchemaSource::GetBuiltIn()
{
    // The lambda runs once, when the static is initialised, and the object then stays const, so
    // pointers from Find and GetRoutines on it hold until the program ends.
    static const CSchemaSource builtIn = [] {
        size_t count = 0;
        const SchemaSourceFile* files = GetSchemaSourceFiles(count);
        std::vector<std::pair<std::string, std::string>> texts;
        for (size_t i = 0; i < count; ++i)
            texts.emplace_back(files[i].name, files[i].text);
        CSchemaSource source;
        std::string error;
        if (FAILED(source.Parse(texts, &error)))
            QLOG_ERROR(E_INVALIDARG, CString(("Schema source: " + error).c_str()));
        return source;
    }();
    return builtIn;
}

HRESULT CSchemaSource::Parse(const std::vector<std::pair<std::string, std::string>>& files, std::string* error)
{
    // Statements gather in a local list and replace m_statements when every file has been read, so
    // a failure never leaves half a schema.
    std::vector<SchemaStatement> statements;
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        // A failed Parse also drops what the object held before: it ends up empty, not with the
        // earlier schema.
        m_statements.clear();
        return E_INVALIDARG;
    };
    for (const auto& [fileName, fileText] : files) {
        std::vector<SqlScriptStatement> pieces;
        std::string splitError;
        if (!SplitSqlScript(fileText, pieces, splitError))
            return fail(fileName + " " + splitError);
        for (SqlScriptStatement& piece : pieces) {
            SchemaStatement statement;
            statement.file = fileName;
            statement.line = piece.line;
            statement.text = std::move(piece.text);
            // Six words are enough: the longest lead in Classify has three, which puts the name at
            // the fourth word at the latest.
            const std::vector<std::string> words = ListSqlWords(statement.text, 6);
            size_t nameIndex = 0;
            if (!Classify(words, statement.kind, nameIndex))
                return fail(Location(fileName, statement.line) + ": a statement the schema does not use");
            if (statement.kind != SchemaObjectKind::Grant) {
                if (nameIndex >= words.size())
                    return fail(Location(fileName, statement.line) + ": a statement without an object name");
                statement.name = words[nameIndex];
            }
            if (statement.kind == SchemaObjectKind::ExternalFunction)
                statement.module = ModuleNameOf(statement.text);
            if (statement.kind == SchemaObjectKind::Procedure || statement.kind == SchemaObjectKind::Trigger) {
                // For "CREATE PROCEDURE P AS BEGIN END" the AS is at 19, so the header is "CREATE
                // PROCEDURE P"; the search for the body starts at 21, behind the two letters, and
                // finds "BEGIN END" at 22.
                const size_t as = FindTopLevelKeyword(statement.text, "AS");
                if (as == std::string::npos)
                    return fail(Location(fileName, statement.line) + ": no AS before the body of " + statement.name);
                // This view points into statement.text, so header and body are copied out of it
                // before the statement is moved into the list.
                const std::string_view text = statement.text;
                statement.header = std::string(TrimSqlText(text.substr(0, as)));
                // Comments right after AS belong to the body (they describe it): only the blanks go.
                const size_t bodyStart = text.find_first_not_of(" \t\r\n", as + 2);
                statement.body = bodyStart == std::string_view::npos ? std::string() : std::string(text.substr(bodyStart));
                statement.returnsRows =
                    statement.kind == SchemaObjectKind::Procedure && ContainsSqlWord(statement.body, "SUSPEND");
            }
            statements.push_back(std::move(statement));
        }
    }
    m_statements = std::move(statements);
    return S_OK;
}

size_t CSchemaSource::Count(SchemaObjectKind kind) const
{
    return static_cast<size_t>(std::count_if(m_statements.begin(), m_statements.end(),
                                             [kind](const SchemaStatement& s) { return s.kind == kind; }));
}

// The kind is part of the key because CREATE GENERATOR and SET GENERATOR statements can carry the
// same name. The first match wins. The pointer leads into m_statements and is void after the next
// Parse.
const SchemaStatement* CSchemaSource::Find(SchemaObjectKind kind, std::string_view name) const
{
    for (const SchemaStatement& statement : m_statements)
        if (statement.kind == kind && EqualsNoCaseAscii(statement.name, name))
            return &statement;
    return nullptr;
}

std::vector<std::string> CSchemaSource::GetCreationList() const
{
    std::vector<std::string> texts;
    texts.reserve(m_statements.size());
    for (const SchemaStatement& statement : m_statements) {
        // A stub body names no other object, so routines that call each other can be created in
        // any order; their real bodies follow through GetBodyList.
        const bool routine =
            statement.kind == SchemaObjectKind::Procedure || statement.kind == SchemaObjectKind::Trigger;
        texts.push_back(routine ? MakeStubText(statement) : statement.text);
    }
    return texts;
}

// The pointers lead into m_statements, so they must not be kept across a Parse or beyond the life
// of this object.
std::vector<const SchemaStatement*> CSchemaSource::GetRoutines() const
{
    std::vector<const SchemaStatement*> routines;
    for (const SchemaStatement& statement : m_statements)
        if (statement.kind == SchemaObjectKind::Procedure || statement.kind == SchemaObjectKind::Trigger)
            routines.push_back(&statement);
    return routines;
}

std::vector<std::string> CSchemaSource::GetBodyList() const
{
    std::vector<std::string> texts;
    for (const SchemaStatement* routine : GetRoutines())
        texts.push_back(MakeAlterText(*routine));
    return texts;
}

// Looks for the name of each external function declared with this module as a word in the
// routine's own body. A call made through another procedure is not followed.
bool CSchemaSource::CallsModule(const SchemaStatement& routine, std::string_view module) const
{
    for (const SchemaStatement& statement : m_statements) {
        if (statement.kind == SchemaObjectKind::ExternalFunction && EqualsNoCaseAscii(statement.module, module) &&
            ContainsSqlWord(routine.body, statement.name))
            return true;
    }
    return false;
}

std::string_view CSchemaSource::GetStubBody(const SchemaStatement& routine)
{
    // SUSPEND makes the stub a procedure that rows can be selected from, like the one with the
    // full body.
    return routine.returnsRows ? "BEGIN SUSPEND; END" : "BEGIN END";
}

std::string CSchemaSource::MakeStubText(const SchemaStatement& routine)
{
    return routine.header + " AS " + std::string(GetStubBody(routine));
}

std::string CSchemaSource::MakeFullText(const SchemaStatement& routine)
{
    return routine.header + "\nAS\n" + routine.body;
}

std::string CSchemaSource::MakeAlterText(const SchemaStatement& routine, std::string_view body)
{
    // The first word of the body decides whether AS must be added: "BEGIN END" gets one, "AS BEGIN
    // END" is taken as it is.
    const std::vector<std::string> firstWord = ListSqlWords(body, 1);
    const bool hasAs = !firstWord.empty() && firstWord[0] == "AS";
    std::string text;
    if (routine.kind == SchemaObjectKind::Trigger) {
        // The name is enough for a trigger: its table, event and position stay as they were
        // created.
        text = "ALTER TRIGGER " + routine.name;
    } else {
        // "CREATE PROCEDURE ..." becomes "ALTER PROCEDURE ...": the same header, word for word.
        const size_t create = FindTopLevelKeyword(routine.header, "CREATE");
        // 6 is the length of CREATE, so the blank after it is kept: "CREATE PROCEDURE P (A
        // INTEGER)" becomes "ALTER PROCEDURE P (A INTEGER)". Text in front of CREATE is dropped.
        text = "ALTER" + routine.header.substr(create == std::string::npos ? 0 : create + 6);
    }
    text += hasAs ? "\n" : "\nAS\n";
    text += body;
    return text;
}

std::vector<std::pair<std::string, std::string>> CSchemaSource::GetTableColumns(const SchemaStatement& table)
{
    std::vector<std::pair<std::string, std::string>> columns;
    const std::string& text = table.text;
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (table.kind != SchemaObjectKind::Table || open == std::string::npos || close == std::string::npos || close < open)
        return columns;
    // The parts between the outer parentheses, parted by the commas outside inner ones (NUMERIC(18, 9)).
    const auto take = [&](size_t from, size_t to) {
        const std::vector<std::string> words = ListSqlWords(std::string_view(text).substr(from, to - from), 2);
        if (words.empty() || words[0] == "CONSTRAINT" || words[0] == "PRIMARY" || words[0] == "UNIQUE" ||
            words[0] == "FOREIGN" || words[0] == "CHECK")
            return;
        // The part has at least one word here, so both searches find a character inside it. The
        // end is exclusive: to is the position of the comma or of the closing parenthesis.
        size_t first = text.find_first_not_of(" \t\r\n", from);
        size_t last = text.find_last_not_of(" \t\r\n", to - 1);
        columns.emplace_back(words[0], text.substr(first, last + 1 - first));
    };
    // In "(A INTEGER, B NUMERIC(18, 9))" the first comma is at depth 0 and ends column A; the one
    // between 18 and 9 is at depth 1 and is passed over.
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open + 1; i < close; ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')')
            --depth;
        else if (text[i] == ',' && depth == 0) {
            take(start, i);
            start = i + 1;
        }
    }
    // No comma follows the last part, so it is taken after the loop.
    take(start, close);
    return columns;
}
