/*
 * Translates between the words of a vCard and the model's numbers by searching small constant
 * tables. Text lookups ignore case and return a fallback chosen by the caller when no entry fits;
 * number lookups return an empty view. The parser uses both directions: it finds the kind of a
 * name as written and then stores the table's upper-case spelling, so known names look the same in
 * the tree however the file spelled them.
 */
#include "exchange/vcard/VCardModel.h"

#include <algorithm>
#include <cctype>

namespace vcard {

namespace {

struct NamedValue {
    int value;
    std::string_view name;
};

// kXProperty has no entry on purpose: it is the result of a failed search, and its empty name
// tells callers to keep the name as written.
constexpr NamedValue kPropertyNames[] = {
    {kCategoriesProperty, "CATEGORIES"}, {kClassProperty, "CLASS"}, {kProdIdProperty, "PRODID"},
    {kUrlProperty, "URL"},               {kVersionProperty, "VERSION"}, {kErrorProperty, "X-LIC-ERROR"},
    {kAdrProperty, "ADR"},               {kBdayProperty, "BDAY"},       {kEmailProperty, "EMAIL"},
    {kFnProperty, "FN"},                 {kNProperty, "N"},             {kNicknameProperty, "NICKNAME"},
    {kNoteProperty, "NOTE"},             {kOrgProperty, "ORG"},         {kPhotoProperty, "PHOTO"},
    {kRoleProperty, "ROLE"},             {kTelProperty, "TEL"},         {kTitleProperty, "TITLE"},
};

constexpr NamedValue kParameterNames[] = {
    {kCharsetParameter, "CHARSET"}, {kEncodingParameter, "ENCODING"}, {kLanguageParameter, "LANGUAGE"},
    {kErrorTypeParameter, "X-LIC-ERRORTYPE"}, {kTypeParameter, "TYPE"}, {kValueParameter, "VALUE"},
};

constexpr NamedValue kEncodingNames[] = {
    {kEncodingBase64, "B"}, {kEncodingBase64, "BASE64"}, {kEncodingQuotedPrintable, "QUOTED-PRINTABLE"},
    {kEncoding8Bit, "8BIT"}, {kEncoding7Bit, "7BIT"},
};

constexpr NamedValue kClassNames[] = {
    {kClassPublic, "PUBLIC"}, {kClassPrivate, "PRIVATE"}, {kClassConfidential, "CONFIDENTIAL"},
};

constexpr NamedValue kErrorTypeNames[] = {
    {kComponentParseError, "COMPONENT-PARSE-ERROR"},
    {kPropertyParseError, "PROPERTY-PARSE-ERROR"},
    {kValueParseError, "VALUE-PARSE-ERROR"},
    {kParameterNameParseError, "PARAMETER-NAME-PARSE-ERROR"},
    {kParameterValueParseError, "PARAMETER-VALUE-PARSE-ERROR"},
};

// Returns the first entry that matches, so several names may share a value, as "B" and "BASE64"
// do.
template <size_t N>
int ValueOfName(const NamedValue (&table)[N], std::string_view name, int missing)
{
    for (const NamedValue& entry : table)
        if (EqualsIgnoringCase(entry.name, name))
            return entry.value;
    return missing;
}

// The view points into a string literal of the table, so it stays valid for the whole run and
// callers need not copy it.
template <size_t N>
std::string_view NameOfValue(const NamedValue (&table)[N], int value)
{
    for (const NamedValue& entry : table)
        if (entry.value == value)
            return entry.name;
    return {};
}

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters for bytes above 127: toupper is undefined for a negative char.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string ToUpperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Strips spaces and tabs at both ends only, and returns a view into the caller's text, which must
// outlive it. A text of blanks alone becomes empty.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

PropertyKind PropertyKindOfName(std::string_view name)
{
    return PropertyKind(ValueOfName(kPropertyNames, name, kXProperty));
}

std::string_view PropertyNameOfKind(int kind)
{
    return NameOfValue(kPropertyNames, kind);
}

ParameterKind ParameterKindOfName(std::string_view name)
{
    return ParameterKind(ValueOfName(kParameterNames, name, kXParameter));
}

std::string_view ParameterNameOfKind(int kind)
{
    return NameOfValue(kParameterNames, kind);
}

EncodingValue EncodingOfText(std::string_view text)
{
    return EncodingValue(ValueOfName(kEncodingNames, TrimBlanks(text), kNoEncoding));
}

EncodingValue EncodingOfProperty(const Property& property)
{
    for (const auto& parameter : property.parameters.Items())
        if (parameter->kind == kEncodingParameter)
            return EncodingOfText(parameter->value);
    return kNoEncoding;
}

// An unknown text gives kClassOther rather than kClassNone, which is reserved for a property that
// is not a CLASS.
ClassValue ClassOfText(std::string_view text)
{
    return ClassValue(ValueOfName(kClassNames, TrimBlanks(text), kClassOther));
}

// Empty for kClassOther and kClassNone, which have no entry in the table.
std::string_view ClassText(int value)
{
    return NameOfValue(kClassNames, value);
}

std::string_view ErrorTypeText(int type)
{
    return NameOfValue(kErrorTypeNames, type);
}

// Gives 0 for an unknown text, a number no ErrorType uses.
int ErrorTypeOfText(std::string_view text)
{
    return ValueOfName(kErrorTypeNames, TrimBlanks(text), 0);
}

} // namespace vcard
