// Fuzzes the update check's reading of the maker's answer (any server the web-site setting names may
// answer): the body kept as the answer, at most 127 characters and always ended, then the offered
// version read from it. Four numbers give the packed version, fewer give none; the beta marks are the
// answer's b's, and the normalized text holds none (its length is not promised: lower-casing need
// not keep it).
#include "fuzz/FuzzInput.h"
#include "online/UpdateCheck.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    FuzzInput input(data, size);
    const std::string body = input.TakeRestAsText();
    UpdateCheckInfo info{};
    StoreUpdateAnswer(info, CStringA(body.c_str()));
    const std::u16string answer(info.answer);
    FUZZ_CHECK(answer.size() <= 127);

    CString normalized;
    const OfferedVersion offered = ReadOfferedVersion(info.answer, normalized);
    FUZZ_CHECK(offered.numbersRead >= -1 && offered.numbersRead <= 4);
    if (offered.numbersRead != 4)
        FUZZ_CHECK(offered.packed == 0);
    int marks = 0;
    for (char16_t c : answer)
        marks += c == u'b' || c == u'B';
    FUZZ_CHECK(offered.betaMarks == marks);
    FUZZ_CHECK(normalized.Find(u'b') < 0);
    return 0;
}
