/*
 * Builds component trees from text that a reader callback delivers in chunks. ReadLogicalLine
 * joins the physical lines of one property, and AddLine files that line into the tree; the null
 * that the first returns at the end of input is what tells the second to finish. Between calls
 * m_pending holds unread text, m_lookahead a line read too far, and m_open the path from m_root to
 * the innermost open component. AddLine returns null until a root component is complete, then
 * hands it over to the caller. Broken input becomes error properties beside the good ones instead
 * of stopping the parse.
 */
#include "exchange/vcard/VCardParser.h"

#include "exchange/vcard/VCard.h"

#include <cctype>

namespace vcard {

namespace {

// Nesting beyond this is refused: the tree is walked recursively when it is written or cleaned.
constexpr size_t kMaxDepth = 8;
// Error texts quote at most this much of the offending line.
constexpr size_t kExcerptLength = 60;

// Folded joins only lines that start with a blank; the other two also join lines by the rule of
// their encoding.
enum class ValueLines { Folded, QuotedPrintable, Base64 };

std::string Excerpt(std::string_view text)
{
    return std::string(text.substr(0, kExcerptLength));
}

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// A property name: letters, digits and "-", with at most dots between groups ("item1.TEL").
bool IsPropertyName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.back() == '.')
        return false;
    for (char c : name)
        if (!IsNameCharacter(c) && c != '.')
            return false;
    return true;
}

bool IsParameterName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!IsNameCharacter(c))
            return false;
    return true;
}

// The first `wanted` character that no double quote encloses; with quotesCount false, the first at all.
size_t FindUnquoted(std::string_view text, char wanted, bool quotesCount)
{
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' && quotesCount)
            quoted = !quoted;
        else if (text[i] == wanted && !quoted)
            return i;
    }
    return std::string_view::npos;
}

// Where the value begins. A quote left open would swallow the whole line: the colon is then looked
// for as if quotes meant nothing, and the line is marked.
size_t FindValueColon(std::string_view line, bool& unterminatedQuote)
{
    size_t colon = FindUnquoted(line, ':', true);
    unterminatedQuote = false;
    // The second search runs only when a quote may have hidden the colon. A line with no colon at
    // all still ends as npos and is not marked.
    if (colon == std::string_view::npos && line.find('"') != std::string_view::npos) {
        colon = FindUnquoted(line, ':', false);
        unterminatedQuote = colon != std::string_view::npos;
    }
    return colon;
}

std::string WithoutQuotes(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != '"')
            plain += c;
    return plain;
}

// Base64 as vCards carry it: blanks anywhere, whole groups of four, padding only at the end.
bool IsBase64Text(std::string_view text)
{
    // Counts padding together with the data characters: "QUJD RA==" has 8 with 2 of padding and
    // passes, "QQ=" has 3 and fails. An empty value counts 0 and passes.
    size_t count = 0;
    size_t padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            ++padding;
        } else if (padding > 0 || !(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/')) {
            return false;
        }
        ++count;
    }
    return count % 4 == 0 && padding <= 2;
}

// Returns null only for a segment with "=" but no usable name before it, such as "=x". "HOME"
// becomes a TYPE and "QUOTED-PRINTABLE" an ENCODING, so later code need not tell the bare form
// from the named one.
std::unique_ptr<Parameter> MakeParameter(std::string_view segment)
{
    auto parameter = std::make_unique<Parameter>();
    const size_t equals = segment.find('=');
    if (equals == std::string_view::npos) {
        // A bare 2.1 word: an encoding when the library knows it as one, else a type.
        parameter->value = WithoutQuotes(segment);
        parameter->kind = EncodingOfText(parameter->value) != kNoEncoding ? kEncodingParameter : kTypeParameter;
        parameter->name = ParameterNameOfKind(parameter->kind);
        return parameter;
    }
    const std::string_view name = TrimBlanks(segment.substr(0, equals));
    if (!IsParameterName(name))
        return nullptr;
    parameter->kind = ParameterKindOfName(name);
    // A known kind takes the table's spelling; any other name is stored as the file has it.
    parameter->name = parameter->kind == kXParameter ? std::string(name) : std::string(ParameterNameOfKind(parameter->kind));
    parameter->value = WithoutQuotes(TrimBlanks(segment.substr(equals + 1)));
    return parameter;
}

// The parameters of a header (the text before the value's colon), after the property name, added to
// the property; the segments without a usable parameter name are returned.
std::vector<std::string> ParseParameters(std::string_view header, bool unterminatedQuote, Property& property)
{
    std::vector<std::string> badNames;
    // Without a ";" find gives npos, min turns that into the header's size, and the rest is empty.
    std::string_view rest = header.substr(std::min(header.size(), header.find(';')));
    // At the top of each round the rest is empty or starts with ";". For "TEL;HOME;;TYPE=FAX" the
    // segments are "HOME", an empty one that is skipped, and "TYPE=FAX".
    while (!rest.empty()) {
        rest.remove_prefix(1);   // the ";" before the parameter
        // After an unterminated quote, quotes are ignored here as well, to agree with how the
        // colon was found; otherwise the open quote would swallow the parameters after it.
        const size_t end = std::min(rest.size(), FindUnquoted(rest, ';', !unterminatedQuote));
        const std::string_view segment = TrimBlanks(rest.substr(0, end));
        rest.remove_prefix(end);
        if (segment.empty())
            continue;
        if (std::unique_ptr<Parameter> parameter = MakeParameter(segment))
            property.parameters.Add(std::move(parameter));
        else
            badNames.push_back(Excerpt(segment));
    }
    return badNames;
}

// How the value of a logical line may go on over physical lines: only an encoding parameter of the
// line's own decides, never a name or value that merely holds the word.
ValueLines ValueLinesOf(std::string_view line)
{
    bool unterminated = false;
    const size_t colon = FindValueColon(line, unterminated);
    if (colon == std::string_view::npos)
        return ValueLines::Folded;
    // A scratch property, thrown away on return: the header goes through the same parsing as in
    // AddProperty, so both agree on the encoding.
    Property header;
    ParseParameters(line.substr(0, colon), unterminated, header);
    switch (EncodingOfProperty(header)) {
    case kEncodingQuotedPrintable: return ValueLines::QuotedPrintable;
    case kEncodingBase64: return ValueLines::Base64;
    default: return ValueLines::Folded;
    }
}

} // namespace

// Stores the error type as its text in a parameter, and the message as the value. The error goes
// at the end of the component's properties, so it follows whatever caused it if that was added
// first.
void AddErrorProperty(Component& component, int type, std::string_view text)
{
    auto error = std::make_unique<Property>();
    error->kind = kErrorProperty;
    error->name = PropertyNameOfKind(kErrorProperty);
    error->value = {std::string(text), true};
    auto parameter = std::make_unique<Parameter>();
    parameter->kind = kErrorTypeParameter;
    parameter->name = ParameterNameOfKind(kErrorTypeParameter);
    parameter->value = ErrorTypeText(type);
    error->parameters.Add(std::move(parameter));
    error->parent = &component;
    component.properties.Add(std::move(error));
}

// Takes one line off the front of m_pending, reading more when no line end is there yet. CR, LF
// and CR LF all end a line. False means that the input is used up; a last line without a line end
// is still returned.
bool Parser::ReadPhysicalLine(LineReader reader, std::string& line)
{
    for (;;) {
        const size_t end = m_pending.find_first_of("\r\n", m_scanned);
        if (end != std::string::npos) {
            // A CR at the end of what was read may be the first half of CR LF.
            if (m_pending[end] == '\r' && end + 1 == m_pending.size() && !m_endOfInput) {
                // With "A\r" read and "\nB" to come, stopping here would give "A" and then a false
                // empty line. The scan resumes at the CR once more text is there, and at the end
                // of input a lone CR counts as a line end.
                m_scanned = end;
                ReadChunk(reader);
                continue;
            }
            line.assign(m_pending, 0, end);
            const bool crlf = m_pending[end] == '\r' && end + 1 < m_pending.size() && m_pending[end + 1] == '\n';
            m_pending.erase(0, end + (crlf ? 2 : 1));
            m_scanned = 0;
            return true;
        }
        // Everything so far has no line end, so the next search starts behind it and a long line
        // is not scanned again for each chunk.
        m_scanned = m_pending.size();
        if (m_endOfInput) {
            if (m_pending.empty())
                return false;
            line = std::move(m_pending);
            // A moved-from string has no specified content, and the next call relies on an empty
            // one to report the end.
            m_pending.clear();
            m_scanned = 0;
            return true;
        }
        ReadChunk(reader);
    }
}

// The reader must return null-terminated text, since append stops at the first zero byte. Null
// ends the input, as does a missing reader; an empty text does not.
void Parser::ReadChunk(LineReader reader)
{
    char buffer[4096];
    const char* read = reader ? reader(buffer, sizeof buffer, m_data) : nullptr;
    if (read)
        m_pending.append(read);
    else
        m_endOfInput = true;
}

// m_lineLength counts the whole line while the text kept stops one byte past kMaxLineBytes. A line
// that was cut is therefore always over the limit, and the two lengths differ exactly when bytes
// were dropped.
void Parser::AppendToLine(std::string& line, std::string_view piece)
{
    m_lineLength += piece.size();
    if (line.size() <= kMaxLineBytes)
        line.append(piece.substr(0, kMaxLineBytes + 1 - line.size()));
}

// Returns one property line with its continuation lines joined, or null at the end of input. The
// text belongs to the parser and is valid until the next call. To know that a line is over, it
// must read the one after it.
const char* Parser::ReadLogicalLine(LineReader reader)
{
    std::string first;
    if (m_lookahead) {
        first = std::move(*m_lookahead);
        m_lookahead.reset();
    } else if (!ReadPhysicalLine(reader, first)) {
        return nullptr;
    }
    // The last byte of the whole line, which decides a quoted-printable soft break when the kept part
    // was cut short.
    char last = first.empty() ? '\0' : first.back();
    std::string current;
    m_lineLength = 0;
    if (first.size() <= kMaxLineBytes) {
        m_lineLength = first.size();
        current = std::move(first);
    } else {
        AppendToLine(current, first);
    }
    std::optional<ValueLines> valueLines;
    std::string next;
    while (ReadPhysicalLine(reader, next)) {
        if (!next.empty() && (next.front() == ' ' || next.front() == '\t')) {
            // Only the one blank that marks the fold is dropped: "NOTE:ab" followed by two blanks
            // and "cd" gives "NOTE:ab cd".
            AppendToLine(current, std::string_view(next).substr(1));
            last = next.size() > 1 ? next.back() : last;
            continue;
        }
        // Decided once, at the first line that is not a fold. By then a header split by folding is
        // whole, so an ENCODING parameter on a folded line is seen too.
        if (!valueLines)
            valueLines = ValueLinesOf(current);
        if (*valueLines == ValueLines::QuotedPrintable && last == '=') {
            // The "=" is at the end of the kept text only if nothing was cut; otherwise just the
            // count goes down. "ab=" followed by "cd" gives "abcd".
            if (current.size() == m_lineLength)
                current.pop_back();
            --m_lineLength;
            AppendToLine(current, next);
            // An empty line after a soft break leaves no "=" to continue from, so the value ends
            // there.
            last = next.empty() ? '\0' : next.back();
            continue;
        }
        // Base64 never holds a colon, and every property line does.
        if (*valueLines == ValueLines::Base64 && !next.empty() && next.find(':') == std::string::npos) {
            const std::string_view piece = TrimBlanks(next);
            AppendToLine(current, piece);
            last = piece.empty() ? last : piece.back();
            continue;
        }
        // This line starts the next property and is handed out first by the next call.
        m_lookahead = std::move(next);
        break;
    }
    m_line = std::move(current);
    return m_line.c_str();
}

// Needs an open component, since it reads m_root. The line that passes a limit is itself refused,
// and from then on so is every later line of this card, even a short one that would fit.
bool Parser::CountCardLine(std::string_view line)
{
    if (m_root->cut)
        return false;
    m_cardBytes += line.size();
    ++m_cardLines;
    if (m_cardBytes <= kMaxCardBytes && m_cardLines <= kMaxCardLines)
        return true;
    m_root->cut = true;
    return false;
}

// Takes one logical line, or null for the end of input. A returned component is a complete root
// that the caller now owns; null only means that no root was finished by this line.
Component* Parser::AddLine(const char* text)
{
    if (!text)
        return FinishInput();
    const std::string_view line(text);
    if (TrimBlanks(line).empty())
        return nullptr;
    bool unterminatedQuote = false;
    const size_t colon = FindValueColon(line, unterminatedQuote);
    const std::string_view header = colon == std::string_view::npos ? line : line.substr(0, colon);
    const std::string_view name = TrimBlanks(header.substr(0, std::min(header.size(), header.find(';'))));
    // Lines past the card's bounds are dropped; its BEGIN and END lines still keep the structure.
    const bool kept = m_open.empty() || CountCardLine(line);
    // BEGIN and END are handled before the check of kept, so that a card past its bounds still
    // finds its own END. They need a colon; without one they are treated as any broken line.
    if (colon != std::string_view::npos && EqualsIgnoringCase(name, "BEGIN")) {
        Begin(TrimBlanks(line.substr(colon + 1)));
        return nullptr;
    }
    if (colon != std::string_view::npos && EqualsIgnoringCase(name, "END"))
        return End(TrimBlanks(line.substr(colon + 1)));
    // Text outside any component is skipped without an error, as there is no component to attach
    // one to.
    if (m_open.empty() || !kept)
        return nullptr;
    Component& component = *m_open.back();
    if (colon == std::string_view::npos) {
        AddErrorProperty(component, kPropertyParseError, "A line without a value: " + Excerpt(line));
        return nullptr;
    }
    if (!IsPropertyName(name)) {
        AddErrorProperty(component, kPropertyParseError, "Not a property name: " + Excerpt(name));
        return nullptr;
    }
    AddProperty(component, line, colon, unterminatedQuote);
    return nullptr;
}

// The caller has checked the name and found the colon. For "item1.TEL;=x:123" this adds an X
// property "item1.TEL" with the value "123", then an error that quotes "=x".
void Parser::AddProperty(Component& component, std::string_view line, size_t colon, bool unterminatedQuote)
{
    const std::string_view header = line.substr(0, colon);
    const size_t nameEnd = std::min(header.size(), header.find(';'));
    const std::string_view name = TrimBlanks(header.substr(0, nameEnd));
    auto property = std::make_unique<Property>();
    property->kind = name.find('.') != std::string_view::npos ? kXProperty : PropertyKindOfName(name);
    property->name = property->kind == kXProperty ? std::string(name) : std::string(PropertyNameOfKind(property->kind));
    property->value = {std::string(line.substr(colon + 1)), true};
    property->parent = &component;

    const std::vector<std::string> badNames = ParseParameters(header, unterminatedQuote, *property);
    const bool base64 = EncodingOfProperty(*property) == kEncodingBase64;
    const bool badBase64 = base64 && !IsBase64Text(property->value.text);
    // Copied now because the property is moved into the component before the error texts are
    // built.
    const std::string propertyName = property->name;
    component.properties.Add(std::move(property));
    for (const std::string& bad : badNames)
        AddErrorProperty(component, kParameterNameParseError, propertyName + ": not a parameter: " + bad);
    if (unterminatedQuote)
        AddErrorProperty(component, kParameterValueParseError, propertyName + ": a quoted parameter value never ends");
    if (badBase64)
        AddErrorProperty(component, kValueParseError, propertyName + ": the Base64 value does not decode");
}

// Opens a component as the new root or inside the innermost open one. A BEGIN that is refused is
// only counted, so that End can pair its END with it.
void Parser::Begin(std::string_view name)
{
    const bool cut = !m_open.empty() && m_root->cut;
    if (m_ignoredDepth > 0 || m_open.size() >= kMaxDepth || cut) {
        if (!m_open.empty()) {
            // Only the outermost refused BEGIN is reported, not those inside it. With eight
            // components open, the ninth gets the error. A cut card gets none here, which keeps it
            // from growing further.
            if (m_ignoredDepth == 0 && !cut)
                AddErrorProperty(*m_open.back(), kComponentParseError, "Components nested too deep: " + Excerpt(name));
            ++m_ignoredDepth;
        }
        return;
    }
    auto component = std::make_unique<Component>();
    component->kind = EqualsIgnoringCase(name, "VCARD") ? kVCardComponent : kOtherComponent;
    component->name = ToUpperAscii(name);
    // The tree takes ownership below, so the plain pointer for m_open is taken before the move.
    Component* added = component.get();
    if (m_open.empty()) {
        // The bounds apply to each root component with all that is nested in it, so both counts
        // restart here.
        m_cardBytes = 0;
        m_cardLines = 0;
        m_root = std::move(component);
    } else {
        component->parent = m_open.back();
        m_open.back()->components.Add(std::move(component));
    }
    m_open.push_back(added);
}

Component* Parser::End(std::string_view name)
{
    // Ignored components are paired by count alone, without comparing names. This comes first
    // because an ignored component is always inside the innermost open one.
    if (m_ignoredDepth > 0) {
        --m_ignoredDepth;
        return nullptr;
    }
    if (m_open.empty())
        return nullptr;
    // A wrong name closes nothing: the component stays open and waits for its own END.
    if (!EqualsIgnoringCase(m_open.back()->name, name)) {
        AddErrorProperty(*m_open.back(), kComponentParseError, "END:" + Excerpt(name) + " inside " + m_open.back()->name);
        return nullptr;
    }
    m_open.pop_back();
    // Only the END of the root gives a result, and release passes ownership to the caller. An
    // inner component is already held by its parent.
    return m_open.empty() ? m_root.release() : nullptr;
}

// A card still open at the end of input is returned with what it has, plus an error on the
// innermost open component. "BEGIN:VCARD" and "N:A" alone give a card with the N and "END:VCARD
// missing".
Component* Parser::FinishInput()
{
    if (m_open.empty())
        return nullptr;
    AddErrorProperty(*m_open.back(), kComponentParseError, "END:" + m_open.back()->name + " missing");
    // The pointers here lead into the tree that is about to be given away. Emptying the list also
    // makes a second call return null.
    m_open.clear();
    m_ignoredDepth = 0;
    return m_root.release();
}

} // namespace vcard
