// VCardParser: turns vCard text into component trees, one logical line at a time.
//
// Physical lines end with CR LF, LF or CR. A logical line is a physical line with its folded
// continuations (lines that begin with a blank or a tab) joined, and, for version 2.1 values, the
// soft line breaks of quoted-printable ("=" at the end) and the unindented lines of a Base64 value
// joined too. Lines between BEGIN and END build a component; what the parser cannot take becomes an
// error property of the component it was found in (see VCardKinds.h), so one broken line never costs
// the rest of the card. Text outside every component is skipped.
#pragma once

#include "exchange/vcard/VCardModel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vcard {

using LineReader = char* (*)(char* buffer, size_t size, void* data);

class Parser {
public:
    void SetReaderData(void* data) { m_data = data; }
    // The next logical line without its line break, valid until the next call; null at the end.
    const char* ReadLogicalLine(LineReader reader);
    // The whole length of that line, with what was dropped beyond kMaxLineBytes.
    size_t LastLineLength() const { return m_lineLength; }
    // A finished top-level component (the caller owns it) when the line ends one, else null. A null
    // line ends the input: a component still open is marked and returned.
    Component* AddLine(const char* line);

private:
    bool ReadPhysicalLine(LineReader reader, std::string& line);
    // Appends a piece of the logical line under way, keeping at most kMaxLineBytes + 1 bytes of it.
    void AppendToLine(std::string& line, std::string_view piece);
    // Counts the line against the open card's bounds; false once the card is past them.
    bool CountCardLine(std::string_view line);
    void ReadChunk(LineReader reader);
    Component* FinishInput();
    void Begin(std::string_view name);
    Component* End(std::string_view name);
    void AddProperty(Component& component, std::string_view line, size_t colon, bool unterminatedQuote);

    void* m_data = nullptr;
    std::string m_pending;                  // read, not yet split into lines
    size_t m_scanned = 0;                   // bytes of m_pending known to hold no line break
    bool m_endOfInput = false;
    std::optional<std::string> m_lookahead; // the physical line after the logical one being read
    std::string m_line;                     // the line ReadLogicalLine returned last
    size_t m_lineLength = 0;                // its whole length
    size_t m_cardBytes = 0;                 // lines of the open card so far, and their bytes
    size_t m_cardLines = 0;
    std::unique_ptr<Component> m_root;
    std::vector<Component*> m_open;         // m_root and the components open inside it
    int m_ignoredDepth = 0;                 // BEGINs refused for depth whose END is still to come
};

// Appends an error property of the type with the text to the component.
void AddErrorProperty(Component& component, int type, std::string_view text);

} // namespace vcard
