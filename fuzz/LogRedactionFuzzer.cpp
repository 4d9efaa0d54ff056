// Fuzzes the redaction of what the HTTP service logs (request lines, headers, form bodies and server
// replies): whatever a server sends, the redaction costs time in proportion to the text (the replay's
// bound holds for a reply of half a megabyte full of secrets), and a text with no name-value separator
// stays as it was.
#include "fuzz/FuzzInput.h"
#include "online/LogRedaction.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A reply of several megabytes is logged whole when request logging is on.
    if (size > (8u << 20))
        return 0;
    FuzzInput input(data, size);
    const std::string text = input.TakeRestAsText();
    const std::string redacted = RedactSecrets(text);
    if (text.find_first_of(":=") == std::string::npos)
        FUZZ_CHECK(redacted == text);
    return 0;
}
