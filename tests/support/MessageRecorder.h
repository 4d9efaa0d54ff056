// CMessageRecorder: records, in order, the messages that windows of its class receive (and those a
// test's own procedures hand to Record), so tests compare what the window core sends against tables
// of the sequences the platform sends. Only the messages named to Watch count; the rest pass
// unrecorded, so a table lists what the behaviour is about. Windows of the class pass every message
// on to DefWindowProcW. One recorder is current at a time (the latest made).
#pragma once

#include "platform/window/MessageCore.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

struct RecordedMessage {
    HWND window;
    UINT message;
    bool operator==(const RecordedMessage& other) const = default;
};

class CMessageRecorder {
public:
    // The class whose windows record; registered on first use.
    static constexpr const char16_t* kClassName = u"QrvnRecordedWindow";

    explicit CMessageRecorder(std::initializer_list<UINT> watched);
    ~CMessageRecorder();
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    // A window of the recording class (a child when the style has WS_CHILD).
    HWND Create(DWORD style, HWND parent = nullptr, RECT rect = RECT{0, 0, 200, 150}, DWORD exStyle = 0);
    // Records for the current recorder (a procedure of a test's own class calls it first).
    static void Record(HWND window, UINT message);
    // Runs the posted and sent messages of the calling thread.
    static void Pump();

    const std::vector<RecordedMessage>& Messages() const { return m_messages; }
    // The messages one window received.
    std::vector<UINT> MessagesOf(HWND window) const;
    void Clear() { m_messages.clear(); }

private:
    std::set<UINT> m_watched;
    std::vector<RecordedMessage> m_messages;
    CMessageRecorder* m_previous = nullptr;
};

// The message's name ("WM_SETFOCUS"), or its number in hexadecimal, for readable failures.
std::string MessageName(UINT message);
// The names of a sequence, one line each, for comparing tables with a readable difference.
std::string SequenceText(const std::vector<RecordedMessage>& messages, std::initializer_list<std::pair<HWND, const char*>> names);

} // namespace testsupport
