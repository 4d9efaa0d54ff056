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

// The text rebuilt once with each value range replaced by its placeholder: replacing in place would
// move the rest of the text for every secret, a cost that grows with the square of a long reply.
class RedactedCopy {
public:
    explicit RedactedCopy(const std::string& text) : m_text(text) {}
    // Hides text[start, end); ranges come in increasing order and do not overlap.
    void Hide(size_t start, size_t end)
    {
        m_out.append(m_text, m_copied, start - m_copied);
        m_out += Placeholder(end - start);
        m_copied = end;
        m_hidden = true;
    }
    void Finish(std::string& text)
    {
        if (!m_hidden)
            return; // nothing hidden: the text stays as it is
        m_out.append(m_text, m_copied, std::string::npos);
        text.swap(m_out);
    }

private:
    const std::string& m_text;
    std::string m_out;
    size_t m_copied = 0;
    bool m_hidden = false;
};

// "Authorization: Bearer xyz" keeps the scheme and hides the credentials, up to the line's end.
void RedactHeaderLines(std::string& text, const char* lowerName)
{
    const std::string name = std::string(lowerName) + ":";
    RedactedCopy copy(text);
    for (size_t pos = FindNoCase(text, name, 0); pos != std::string::npos; pos = FindNoCase(text, name, pos + 1)) {
        if (pos > 0 && (IsNameChar(text[pos - 1]) || text[pos - 1] == '-'))
            continue;
        size_t start = pos + name.size();
        while (start < text.size() && text[start] == ' ')
            ++start;
        const size_t lineEnd = text.find_first_of("\r\n", start);
        const size_t end = lineEnd == std::string::npos ? text.size() : lineEnd;
        // The scheme stays. The blank is looked for on this line only: a text without blanks would
        // otherwise be read to its end once per header line.
        const size_t blank = size_t(std::find(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(end), ' ') - text.begin());
        if (blank < end)
            start = blank + 1;
        if (end > start) {
            copy.Hide(start, end);
            pos = end - 1; // a hidden value is not searched again
        }
    }
    copy.Finish(text);
}

// name=value in a form body or a query.
void RedactFormField(std::string& text, const std::string& name)
{
    const std::string key = name + "=";
    RedactedCopy copy(text);
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + 1)) {
        if (pos > 0 && (IsNameChar(text[pos - 1]) || text[pos - 1] == '"'))
            continue;
        const size_t start = pos + key.size();
        size_t end = text.find_first_of("& \r\n\"", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            copy.Hide(start, end);
            pos = end - 1;
        }
    }
    copy.Finish(text);
}

// "name": "value" in a JSON text.
void RedactJsonMember(std::string& text, const std::string& name)
{
    const std::string key = "\"" + name + "\"";
    RedactedCopy copy(text);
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
        if (end > start) {
            copy.Hide(start, end);
            pos = end - 1;
        }
    }
    copy.Finish(text);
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
