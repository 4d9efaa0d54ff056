/*
 * Converts between 8-bit text and UTF-16 by way of ICU. Both directions open a converter for the
 * named charset, use it for one call and let a smart pointer close it. Decoding shows a failure as
 * an empty text, while encoding counts the characters it had to substitute and bases its result on
 * that count.
 */
#include "platform/base/LegacyCodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

namespace platform {

namespace {
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenConverter(const char* charset)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(charset, &status));
    if (U_FAILURE(status))
        converter.reset();
    return converter;
}
} // namespace

std::u16string LegacyBytesToWide(std::string_view bytes, const char* charset)
{
    std::u16string text;
    ConverterPtr converter = OpenConverter(charset);
    if (!converter || bytes.empty())
        return text;
    // A single-byte page yields at most one UTF-16 unit per byte.
    text.resize(bytes.size() * 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(converter.get(), text.data(), int32_t(text.size()), bytes.data(), int32_t(bytes.size()),
                              &status);
    // n counts units without a terminator; on failure the text shrinks to empty rather than
    // keeping the zero units.
    text.resize(U_SUCCESS(status) ? size_t(n) : 0);
    return text;
}

bool WideToLegacyBytes(std::u16string_view text, std::string& bytes, const char* charset)
{
    bytes.clear();
    ConverterPtr converter = OpenConverter(charset);
    if (!converter)
        return false;
    if (text.empty())
        return true;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    // Count what the page cannot hold while the default callback substitutes it.
    int missing = 0;
    UConverterFromUCallback previous = nullptr;
    const void* previousContext = nullptr;
    struct Counter {
        static void Call(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                         UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err)
        {
            // ICU also calls this with UCNV_CLOSE while the converter closes, after missing has
            // gone out of scope, so the counter may be touched for these three reasons only.
            if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR)
                ++*static_cast<int*>(const_cast<void*>(context));
            // ICU reads this callback's context as an option, so it gets null and not the counter.
            UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, err);
        }
    };
    ucnv_setFromUCallBack(converter.get(), Counter::Call, &missing, &previous, &previousContext, &status);
    if (U_FAILURE(status))
        return false;
    bytes.resize(text.size() * 4 + 4);
    int32_t n = ucnv_fromUChars(converter.get(), bytes.data(), int32_t(bytes.size()), text.data(), int32_t(text.size()),
                                &status);
    if (U_FAILURE(status)) {
        bytes.clear();
        return false;
    }
    bytes.resize(size_t(n));
    // Unlike after a failure, bytes keep the text with its substitutes when this is false.
    return missing == 0;
}

} // namespace platform
