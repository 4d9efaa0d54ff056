#include "exchange/vcard/VCardSerializer.h"

namespace vcard {

namespace {

constexpr size_t kFoldOctets = 75;

enum class Escaping { AsIs, Unstructured, Structured, List, Text };

// The name after a group: "item1.ADR" gives "ADR".
std::string_view BaseName(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

bool IsTwoOneCard(const Component& component)
{
    for (const auto& property : component.properties.Items())
        if (property->kind == kVersionProperty)
            return TrimBlanks(property->value.text) == "2.1";
    return false;
}

Escaping EscapingOf(const Property& property, bool twoOne)
{
    const EncodingValue encoding = EncodingOfProperty(property);
    if (twoOne || encoding == kEncodingBase64 || encoding == kEncodingQuotedPrintable)
        return Escaping::AsIs;
    switch (property.kind) {
    case kNProperty:
    case kAdrProperty:
    case kOrgProperty:
        return Escaping::Structured;
    case kCategoriesProperty:
    case kNicknameProperty:
        return Escaping::List;
    case kUrlProperty:
    case kPhotoProperty:
        return Escaping::AsIs;
    case kXProperty:
    case kErrorProperty: {
        const std::string_view base = BaseName(property.name);
        if (EqualsIgnoringCase(base, "N") || EqualsIgnoringCase(base, "ADR") || EqualsIgnoringCase(base, "ORG"))
            return Escaping::Structured;
        return Escaping::Unstructured;
    }
    default:
        return Escaping::Text;
    }
}

bool BeginsEscape(char next)
{
    return next == '\\' || next == ',' || next == ';' || next == 'n' || next == 'N';
}

std::string EscapedValue(std::string_view value, Escaping escaping)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else if (escaping == Escaping::AsIs) {
            out += c;
        } else if (c == '\\') {
            if (i + 1 < value.size() && BeginsEscape(value[i + 1])) {
                out += c;
                out += value[++i];
            } else {
                out += "\\\\";
            }
        } else if ((c == ',' && escaping == Escaping::Text) ||
                   (c == ';' && (escaping == Escaping::Text || escaping == Escaping::List))) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// A value with ":" or ";" or with blanks at an end is quoted; quotes themselves cannot be written and
// are left out.
std::string ParameterValueText(std::string_view value)
{
    std::string plain;
    bool needsQuotes = false;
    for (char c : value) {
        if (c == '"' || c == '\r' || c == '\n')
            continue;
        needsQuotes = needsQuotes || c == ':' || c == ';';
        plain += c;
    }
    needsQuotes = needsQuotes || TrimBlanks(plain).size() != plain.size();
    return needsQuotes ? "\"" + plain + "\"" : plain;
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Appends the line folded: no physical line longer than 75 octets, each continuation starting with a
// blank, and no cut inside a UTF-8 sequence (text that is not UTF-8 is cut where it must).
void AppendFolded(std::string& out, std::string_view line)
{
    size_t limit = kFoldOctets;
    while (line.size() > limit) {
        size_t cut = limit;
        for (int back = 0; back < 3 && cut > 1 && IsContinuationByte(line[cut]); ++back)
            --cut;
        if (IsContinuationByte(line[cut]))
            cut = limit;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = kFoldOctets - 1;
    }
    out.append(line);
    out += "\r\n";
}

void AppendProperty(std::string& out, const Property& property, bool twoOne)
{
    // An extension property never given a name has nothing to be written as; error properties are what
    // the parser noticed in the text it read, not part of the card.
    if (property.name.empty() || property.kind == kErrorProperty)
        return;
    std::string line = property.name;
    for (const auto& parameter : property.parameters.Items())
        line += ";" + SerializeParameter(*parameter);
    line += ':';
    line += EscapedValue(property.value.text, EscapingOf(property, twoOne));
    // A quoted-printable value cannot end with "=": a reader takes that for a soft break and joins the
    // next line. The lone "=" means nothing in quoted-printable, so it goes out as its own code.
    if (!line.empty() && line.back() == '=' && EncodingOfProperty(property) == kEncodingQuotedPrintable)
        line.replace(line.size() - 1, 1, "=3D");
    AppendFolded(out, line);
}

void AppendComponent(std::string& out, const Component& component)
{
    AppendFolded(out, "BEGIN:" + component.name);
    const bool twoOne = IsTwoOneCard(component);
    for (const auto& property : component.properties.Items())
        AppendProperty(out, *property, twoOne);
    for (const auto& inner : component.components.Items())
        AppendComponent(out, *inner);
    AppendFolded(out, "END:" + component.name);
}

} // namespace

std::string SerializeComponent(const Component& component)
{
    std::string out;
    AppendComponent(out, component);
    return out;
}

std::string SerializeParameter(const Parameter& parameter)
{
    return parameter.name + "=" + ParameterValueText(parameter.value);
}

} // namespace vcard
