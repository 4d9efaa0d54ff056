// Fuzzes the reading of the list of dictionaries on offer (the maker's service's JSON answer), served
// by a stand-in for the HTTP service, then judged as the download judges each offer before it writes
// a file. Whatever the answer, the reading ends with 0 or "not JSON", and an offer whose two files the
// download would write names them by a plain base name in the target folder ("xx_YY.dic" and
// "xx_YY.aff"), never a path.
#include "core/log/ResultCodesProgram.h"
#include "fuzz/FuzzInput.h"
#include "spelling/CDictionaryDownload.h"


#include <string>

namespace {

class ServedAnswer : public IHttpGetService {
public:
    explicit ServedAnswer(std::string body) : m_body(std::move(body)) {}
    HRESULT Get(const CStringA&, const std::vector<CStringA>&, size_t, DWORD& status, std::string& body) override
    {
        status = 200;
        body = m_body;
        return S_OK;
    }

private:
    std::string m_body;
};

CString LastSegment(const CString& address)
{
    const int slash = address.ReverseFind(u'/');
    return slash < 0 ? CString() : address.Mid(slash + 1);
}

bool IsPlainFileName(const CString& name)
{
    const std::u16string text = name.GetString();
    if (text.size() < 5 || text.find(u"..") != std::u16string::npos)
        return false;
    for (char16_t c : text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'-' || c == u'.'))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    FuzzInput input(data, size);
    ServedAnswer service(input.TakeRestAsText());
    CDictionaryDownload download(service, u"https://example.com");
    DWORD status = 0;
    const HRESULT read = download.LoadDictionaryList(status);
    FUZZ_CHECK(read == S_OK || read == QRVN_E_INVALID_DATA);
    CArray<CSpellChecker::tagDictFileInfo> installed;
    CSpellChecker::tagDictFileInfo english;
    english.localeName = u"en-US";
    english.fileName = u"en_US.dic";
    installed.Add(english);
    download.MarkInstalled(installed);
    for (const CDictionaryDownload::CDictionaryInfo& offer : download.GetOffers()) {
        download.IsAllowedAddress(offer.url1);
        const CString first = LastSegment(offer.url1), second = LastSegment(offer.url2);
        if (CDictionaryDownload::IsValidFilePair(first, second)) {
            FUZZ_CHECK(IsPlainFileName(first) && IsPlainFileName(second));
            FUZZ_CHECK(first != second);
        }
    }
    return 0;
}
