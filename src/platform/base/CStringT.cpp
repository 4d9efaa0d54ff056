// The parts of the string class that need ICU or are too large to inline: UTF conversions, case
// mapping, case-blind and locale-aware comparison.
#include "platform/base/CStringT.h"
#include "platform/base/Utf8Encoding.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <memory>

namespace platform {

// Writes without checking for room: out must hold at least Utf8Length(text) bytes, so a change to
// the sizes written here has to be made there too. No terminator is written; the result is the
// number of bytes.
size_t Utf16ToUtf8Into(std::u16string_view text, char* out)
{
    char* p = out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        // A pair joins into one code point: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600, written below as F0 9F 98 80. The check of i + 1 makes a high surrogate at the
        // very end count as lone.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // lone surrogate
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return size_t(p - out);
}

// Must agree with Utf16ToUtf8Into for every input, since Utf16ToUtf8 allocates exactly this many
// bytes and then writes unchecked.
size_t Utf8Length(std::u16string_view text)
{
    size_t bytes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            bytes += 4;
            ++i;
        } else
            bytes += 3; // the rest of the plane, and a lone surrogate as U+FFFD
    }
    return bytes;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out(Utf8Length(text), '\0');
    Utf16ToUtf8Into(text, out.data());
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // UTF-16 never needs more units than the UTF-8 text has bytes, so the loop does not have to
    // reallocate.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char lead = *p;
        if (lead < 0x80) {
            out.push_back(lead);
            ++p;
            continue;
        }
        int trail = 0;
        char32_t c = 0, min = 0;
        // The lead byte sets the number of trail bytes and the smallest code point allowed for
        // that length. Bytes 0x80 to 0xC1 and those from 0xF5 up match no range, so trail stays 0
        // and ok starts false.
        if (lead >= 0xC2 && lead <= 0xDF) { trail = 1; c = lead & 0x1F; min = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { trail = 2; c = lead & 0x0F; min = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF4) { trail = 3; c = lead & 0x07; min = 0x10000; }
        // Counts the lead byte, so the loop advances by at least one byte even on bad input.
        int taken = 1;
        bool ok = trail > 0;
        for (int k = 0; ok && k < trail; ++k) {
            if (p + taken >= end || (p[taken] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each trail byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and then 0x20AC,
            // the euro sign.
            c = (c << 6) | (p[taken] & 0x3F);
            ++taken;
        }
        // The minimum rejects overlong forms: E0 80 80 has well-formed trail bytes but yields 0,
        // below 0x800, and becomes a single U+FFFD.
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(u'\xFFFD');
            p += taken; // skip the lead byte and the trail bytes that did fit
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        p += taken;
    }
    return out;
}

namespace {
// Runs an ICU case mapping with the root locale (the empty name), so the result does not depend on
// the user's language. An ICU error leaves s as it was.
template <typename Fn>
void MapCase(std::u16string& s, Fn fn)
{
    if (s.empty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    // Mapping can lengthen the text, as when ß becomes SS; the spare units often save a second
    // call.
    std::u16string out(s.size() + 8, u'\0');
    int32_t n = fn(out.data(), int32_t(out.size()), s.data(), int32_t(s.size()), "", &status);
    // On overflow ICU returns the length it needs, which sizes the second try exactly. The
    // terminator then has no room, but that is only a warning, which U_SUCCESS accepts.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(size_t(n), u'\0');
        n = fn(out.data(), n, s.data(), int32_t(s.size()), "", &status);
    }
    if (U_SUCCESS(status)) {
        out.resize(size_t(n));
        s.swap(out);
    }
}
} // namespace

namespace {
// ASCII text maps as ICU's root rules map it, without a copy through ICU (UID texts, keys).
bool MapAsciiCase(std::u16string& s, char16_t from, char16_t to)
{
    // The whole text is checked before any unit changes, so false leaves s untouched for MapCase.
    for (const char16_t c : s)
        if (c >= 0x80)
            return false;
    // Flipping bit 0x20 switches the case: 0x61 'a' becomes 0x41 'A'. The range keeps digits and
    // punctuation out.
    for (char16_t& c : s)
        if (c >= from && c <= to)
            c = char16_t(c ^ 0x20);
    return true;
}
} // namespace

void MakeUpper(std::u16string& s)
{
    if (!MapAsciiCase(s, u'a', u'z'))
        MapCase(s, u_strToUpper);
}

void MakeLower(std::u16string& s)
{
    if (!MapAsciiCase(s, u'A', u'Z'))
        MapCase(s, u_strToLower);
}
// Bytes from 0x80 up stay as they are, so UTF-8 sequences remain whole but accented letters keep
// their case.
void MakeUpper(std::string& s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}
void MakeLower(std::string& s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    int r = u_strCaseCompare(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), U_FOLD_CASE_DEFAULT, &status);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast makes bytes from 0x80 up sort after ASCII even where char is signed.
        int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] - 'A' + 'a' : (unsigned char)a[i];
        int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] - 'A' + 'a' : (unsigned char)b[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With equal beginnings the shorter text sorts first, as "abc" before "ABCD".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int Collate(std::u16string_view a, std::u16string_view b, bool ignoreCase)
{
    // One collator per thread and strength: collators are not safe to share while comparing.
    thread_local std::unique_ptr<icu::Collator> collators[2];
    // The default locale is read when a thread first needs this collator; a later change of it
    // does not reach a collator already made.
    auto& coll = collators[ignoreCase ? 1 : 0];
    if (!coll) {
        UErrorCode status = U_ZERO_ERROR;
        coll.reset(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status) || !coll) {
            // The slot stays empty, so this call compares without a locale and the next one tries
            // to create the collator again.
            coll.reset();
            return ignoreCase ? CompareNoCase(a, b) : a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
        }
        // Secondary strength still tells accents apart but not case; tertiary tells both apart.
        coll->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = coll->compare(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), status);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

bool IsSpace(char16_t c)
{
    // The range covers 0x09 to 0x0D. Unicode blanks such as U+00A0 do not count, so trimming
    // leaves them.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace platform
