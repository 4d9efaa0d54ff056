/*
 * Converts file lists in both directions between text/uri-list and DROPFILES blocks. Incoming URI
 * lines pass through LocalPathOfFileUri, which strips scheme and host, decodes the path and checks
 * its length and encoding; rejected lines are dropped singly. Incoming blocks are walked by offset
 * with a bounds check before each read, and a block that ends too early gives an empty list as a
 * whole. The caller owns the returned strings, which keep no view of the input.
 */
#include "backend/gtk/UriList.h"

#include "platform/base/HexDigits.h"
#include "platform/base/CStringT.h"
#include "platform/window/DataObject.h"

#include <cctype>
#include <cstring>

namespace {
// Percent-decodes; none for a broken escape or an encoded NUL.
std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0')
            return std::nullopt;
        if (c != '%') {
            out += c;
            continue;
        }
        // A missing digit counts as -1, so an escape cut off at the end, such as "%4", fails like
        // a wrong digit. "%2F" gives 2 * 16 + 15 = 47, the slash.
        int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter: tolower is undefined for negative values, which a plain char above 0x7F
    // may be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence's length; 0 marks a stray continuation byte
        // or an impossible lead byte.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest code point each length may carry, indexed by length. It rejects overlong
        // forms: C0 AF decodes to 0x2F, below 0x80, and would be a second spelling of the slash.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
} // namespace

std::optional<std::string> LocalPathOfFileUri(std::string_view uri, std::string_view thisHost)
{
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() || !EqualsIgnoringCase(uri.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualsIgnoringCase(host, "localhost") && !EqualsIgnoringCase(host, thisHost))
            return std::nullopt; // a file of another machine is no local path
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    // Query and fragment are cut before decoding, so an encoded "%3F" stays a question mark in the
    // file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // An encoded byte takes at most three characters, so anything longer than 3 * 4096 = 12288
    // would decode to more than the limit; this spares the decoding.
    if (rest.size() > 3 * kMaxUriPathBytes)
        return std::nullopt;
    auto path = PercentDecoded(rest);
    if (!path || path->size() > kMaxUriPathBytes || !IsValidUtf8(*path))
        return std::nullopt;
    return path;
}

std::string FileUriOfPath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        // The percent sign is not in the list, so it becomes "%25" and decodes back to itself. The
        // test for u below 0x80 keeps bytes that isalnum may accept in some locales encoded: "é"
        // gives "%C3%A9".
        bool plain = std::isalnum(u) || std::strchr("/-._~!$&'()*+,;=:@", c) != nullptr;
        if (plain && u < 0x80) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 0xF];
        }
    }
    return uri;
}

std::vector<std::string> PathsOfUriList(std::string_view uriList, std::string_view thisHost)
{
    std::vector<std::string> paths;
    size_t start = 0;
    // The limit counts accepted paths; comments, blank lines and rejected URIs do not use it up.
    while (start < uriList.size() && paths.size() < kMaxUriListEntries) {
        size_t end = uriList.find('\n', start);
        std::string_view line = uriList.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? uriList.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (auto path = LocalPathOfFileUri(line, thisHost))
            paths.push_back(std::move(*path));
    }
    return paths;
}

std::string UriListOfHdrop(std::string_view hdrop)
{
    DROPFILES header;
    if (hdrop.size() < sizeof(header))
        return {};
    // Copied out, since the bytes of the view need not be aligned for the structure.
    std::memcpy(&header, hdrop.data(), sizeof(header));
    // pFiles is the offset of the first path from the block's start; it must lie behind the header
    // and within the block.
    if (header.pFiles < sizeof(header) || header.pFiles > hdrop.size())
        return {};
    std::string list;
    size_t offset = header.pFiles;
    // Each round reads one terminated path, and an empty one ends the list. If the block stops
    // without that closing NUL, the next read runs out of bytes and the result is empty.
    for (size_t count = 0; count < kMaxUriListEntries; ++count) {
        std::string path;
        if (header.fWide) {
            std::u16string wide;
            for (;; offset += 2) {
                if (offset + 2 > hdrop.size())
                    return {}; // a path without its terminator: not a sound list
                char16_t unit;
                std::memcpy(&unit, hdrop.data() + offset, 2);
                if (!unit)
                    break;
                wide += unit;
            }
            offset += 2;
            path = platform::Utf16ToUtf8(wide);
        } else {
            size_t end = hdrop.find('\0', offset);
            if (end == std::string_view::npos)
                return {};
            path.assign(hdrop.substr(offset, end - offset));
            offset = end + 1;
        }
        if (path.empty())
            break; // the closing NUL
        // Paths that are not absolute are left out, though they count towards the limit.
        if (path.front() == '/')
            list += FileUriOfPath(path) + "\r\n";
    }
    return list;
}

std::string HdropOfPaths(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return {};
    // The paths follow the header directly, and fWide is set because they are written as UTF-16.
    DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
    std::string block(reinterpret_cast<const char*>(&header), sizeof(header));
    for (const std::string& path : paths) {
        std::u16string wide = platform::Utf8ToUtf16(path);
        block.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
        // Each path gets its own NUL and the list one more at the end: "/a" takes 4 bytes, 2 for
        // its NUL and 2 for the closing one. An empty path among them would read as the list's
        // end.
        block.append(2, '\0');
    }
    block.append(2, '\0');
    return block;
}
