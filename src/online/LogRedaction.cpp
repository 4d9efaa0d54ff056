#include "online/LogRedaction.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kSecretNames[] = {"access_token", "refresh_token", "id_token", "code",
                                        "client_secret", "password", "assertion", "code_verifier", "token"};

std::string Placeholder(size_t length)
{
    return "[" + std::to_string(length) + " characters]";
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

size_t FindNoCase(const std::string& text, const std::string& lowerNeedle, size_t from)
{
    for (size_t i = from; i + lowerNeedle.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < lowerNeedle.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == lowerNeedle[k])
            ++k;
        if (k == lowerNeedle.size())
            return i;
    }
    return std::string::npos;
}

// "Authorization: Bearer xyz" keeps the scheme and hides the credentials, up to the line's end.
void RedactHeaderLines(std::string& text, const char* lowerName)
{
    const std::string name = std::string(lowerName) + ":";
    for (size_t pos = FindNoCase(text, name, 0); pos != std::string::npos; pos = FindNoCase(text, name, pos + 1)) {
        if (pos > 0 && (IsNameChar(text[pos - 1]) || text[pos - 1] == '-'))
            continue;
        size_t start = pos + name.size();
        while (start < text.size() && text[start] == ' ')
            ++start;
        const size_t lineEnd = text.find_first_of("\r\n", start);
        const size_t end = lineEnd == std::string::npos ? text.size() : lineEnd;
        const size_t blank = text.find(' ', start);
        if (blank != std::string::npos && blank < end)
            start = blank + 1;   // the scheme stays
        if (end > start)
            text.replace(start, end - start, Placeholder(end - start));
    }
}

// name=value in a form body or a query.
void RedactFormField(std::string& text, const std::string& name)
{
    const std::string key = name + "=";
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + 1)) {
        if (pos > 0 && (IsNameChar(text[pos - 1]) || text[pos - 1] == '"'))
            continue;
        const size_t start = pos + key.size();
        size_t end = text.find_first_of("& \r\n\"", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            text.replace(start, end - start, Placeholder(end - start));
    }
}

// "name": "value" in a JSON text.
void RedactJsonMember(std::string& text, const std::string& name)
{
    const std::string key = "\"" + name + "\"";
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + 1)) {
        size_t i = pos + key.size();
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size() || text[i] != ':')
            continue;
        ++i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size() || text[i] != '"')
            continue;
        const size_t start = ++i;
        while (i < text.size() && text[i] != '"')
            i += text[i] == '\\' ? 2 : 1;
        const size_t end = std::min(i, text.size());
        if (end > start)
            text.replace(start, end - start, Placeholder(end - start));
    }
}

} // namespace

std::string RedactSecrets(std::string text)
{
    RedactHeaderLines(text, "authorization");
    RedactHeaderLines(text, "proxy-authorization");
    for (const char* name : kSecretNames) {
        RedactFormField(text, name);
        RedactJsonMember(text, name);
    }
    return text;
}
