/*
 * Reads a string property, single or multi-valued, as one UTF-16 text. ReadPstText chooses the
 * reading by stored type, then turns line breaks into carriage returns or, for a single line,
 * spaces.
 */
#include "exchange/pst/PstTexts.h"

#include "core/log/CLogMan.h"
#include "platform/base/LegacyCodePage.h"

namespace pst {

namespace {

void ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to)
{
    // Resumes behind the inserted text, so a replacement is not searched again.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::u16string JoinValues(const IPstPropertyBag& properties, uint16_t id, uint16_t type)
{
    // Every value gets a closing break, also the last: "A" and "B" give "A\rB\r".
    std::u16string text;
    if (type == kTypeMultiString8) {
        for (const std::string& value : properties.ReadMultiString8(id))
            text += platform::LegacyBytesToWide(value) + u'\r';
    } else {
        for (const std::u16string& value : properties.ReadMultiUnicode(id))
            text += value + u'\r';
    }
    return text;
}

} // namespace

std::u16string ReadPstText(const IPstPropertyBag& properties, uint16_t id, bool multiLine)
{
    const uint16_t type = properties.Type(id);
    std::u16string text;
    if (type == kTypeString8 || type == kTypeUnicode) {
        text = properties.ReadString(id);
        // A leading character 1 marks a subject prefix; it goes together with the character after
        // it.
        if (id == kPropertySubject && !text.empty() && text[0] == u'\x0001')
            text.erase(0, std::min<size_t>(2, text.size()));
    } else if (type == kTypeMultiString8 || type == kTypeMultiUnicode) {
        text = JoinValues(properties, id, type);
    } else {
        CString line;
        line.Format(u"%d %d", int(id), int(type));
        QLOG_LINE(line, 3);
        return std::u16string();
    }
    if (multiLine) {
        ReplaceAll(text, u"\r\n", u"\r");
    } else {
        // Pairs go first, or each would leave its "\n" behind.
        ReplaceAll(text, u"\r\n", u" ");
        ReplaceAll(text, u"\r", u" ");
    }
    return text;
}

} // namespace pst
