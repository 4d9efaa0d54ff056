/*
 * Translates clipboard formats to MIME names and back, and limits the size of offers. Fixed pairs
 * are tried first; other registered formats travel by name behind a common prefix, so both
 * directions must keep the same pairs.
 */
#include "backend/gtk/ClipboardMime.h"

#include "core/log/CLogMan.h"
#include "platform/base/CStringT.h"
#include "platform/window/DataObject.h"

namespace {
constexpr std::u16string_view kRtfFormatName = u"Rich Text Format";
constexpr std::u16string_view kPngFormatName = u"PNG";

std::u16string RegisteredName(UINT format)
{
    char16_t name[256];
    int length = GetClipboardFormatNameW(format, name, 256);
    return std::u16string(name, length > 0 ? size_t(length) : 0);
}
} // namespace

std::vector<std::string> MimeTypesOfFormat(UINT format)
{
    if (format == CF_UNICODETEXT)
        return {"UTF8_STRING", "text/plain;charset=utf-8"};
    if (format == CF_HDROP)
        return {"text/uri-list"};
    // Registered formats start at 0xC000; a lower one not handled above has no name to travel
    // under.
    if (format < 0xC000)
        return {};
    std::u16string name = RegisteredName(format);
    if (name.empty())
        return {};
    if (name == kRtfFormatName)
        return {"text/rtf"};
    if (name == kPngFormatName)
        return {"image/png"};
    return {std::string(kRegisteredMimePrefix) + platform::Utf16ToUtf8(name)};
}

UINT FormatOfMimeType(std::string_view mimeType)
{
    if (mimeType == "UTF8_STRING" || mimeType == "text/plain;charset=utf-8")
        return CF_UNICODETEXT;
    if (mimeType == "text/uri-list")
        return CF_HDROP;
    // data() serves as a C string here because the view covers a whole literal, which ends in a
    // null.
    if (mimeType == "text/rtf")
        return RegisterClipboardFormatW(kRtfFormatName.data());
    if (mimeType == "image/png")
        return RegisterClipboardFormatW(kPngFormatName.data());
    // The size must exceed the prefix's, so the bare prefix without a name gives 0.
    if (mimeType.size() > kRegisteredMimePrefix.size() && mimeType.substr(0, kRegisteredMimePrefix.size()) == kRegisteredMimePrefix) {
        std::u16string name = platform::Utf8ToUtf16(mimeType.substr(kRegisteredMimePrefix.size()));
        // An embedded null would cut the name short in c_str() and register a different format.
        if (name.size() > 255 || name.find(u'\0') != std::u16string::npos)
            return 0;
        return RegisterClipboardFormatW(name.c_str());
    }
    return 0;
}

bool AcceptOfferSize(size_t bytes, std::string_view mimeType)
{
    // The limit itself is allowed: 67108864 bytes pass, one more is refused.
    if (bytes <= kLargestOffer)
        return true;
    QLOG_LINE(CString(("Refused an offer of " + std::to_string(bytes) + " bytes as " + std::string(mimeType) +
                       ", above the limit of " + std::to_string(kLargestOffer))
                          .c_str()),
              2);
    return false;
}
