/*
 * Converts between UTF-16 and the one code page chosen by Open. UTF-8 goes through ICU's string
 * functions without a handle, while other pages use an ICU converter that stays open between
 * calls. Both directions size the output generously, let ICU write into it and then cut it to the
 * reported length.
 */
#include "spelling/CCodePageConverter.h"

#include "spelling/SupportSpellchecking.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

CCodePageConverter::~CCodePageConverter()
{
    Close();
}

bool CCodePageConverter::Open(int codePage)
{
    // The earlier page is dropped first, so a failed Open leaves the object closed.
    Close();
    if (codePage == 65001) {
        m_utf8 = true;
        return true;
    }
    std::string name = CodePageConverterName(codePage);
    if (name.empty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    m_converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        if (m_converter)
            ucnv_close(m_converter);
        m_converter = nullptr;
        return false;
    }
    return true;
}

void CCodePageConverter::Close()
{
    if (m_converter)
        ucnv_close(m_converter);
    m_converter = nullptr;
    m_utf8 = false;
}

bool CCodePageConverter::WideToCodePage(std::u16string_view text, std::string& bytes)
{
    bytes.clear();
    if (text.empty() || !IsOpen())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (m_utf8) {
        // Three bytes per unit always suffice: a single unit needs at most 3, and a surrogate pair
        // needs 4 for its two units.
        bytes.resize(text.size() * 3);
        u_strToUTF8WithSub(bytes.data(), int32_t(bytes.size()), &length, reinterpret_cast<const UChar*>(text.data()),
                           int32_t(text.size()), 0xFFFD, nullptr, &status);
    } else {
        // An ICU converter keeps state while it works, so two threads must not use it at once.
        std::lock_guard<std::mutex> lock(m_mutex);
        bytes.resize(size_t(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(m_converter))));
        length = ucnv_fromUChars(m_converter, bytes.data(), int32_t(bytes.size()),
                                 reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    }
    // ICU only warns when no terminator fits, so output that fills the buffer exactly still counts
    // as converted.
    if (U_FAILURE(status) || length <= 0) {
        bytes.clear();
        return false;
    }
    bytes.resize(size_t(length));
    return true;
}

bool CCodePageConverter::CodePageToWide(std::string_view bytes, CString& text)
{
    text.Empty();
    if (bytes.empty() || !IsOpen())
        return false;
    std::u16string& out = text.Std();
    out.resize(bytes.size() * 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (m_utf8) {
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &length, bytes.data(),
                             int32_t(bytes.size()), 0xFFFD, nullptr, &status);
    } else {
        std::lock_guard<std::mutex> lock(m_mutex);
        length = ucnv_toUChars(m_converter, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), bytes.data(),
                               int32_t(bytes.size()), &status);
    }
    if (U_FAILURE(status) || length <= 0) {
        text.Empty();
        return false;
    }
    out.resize(size_t(length));
    return true;
}
