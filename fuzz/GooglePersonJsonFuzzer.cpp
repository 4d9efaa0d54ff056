// Fuzzes the reading of Google persons and tasks into contacts and tasks: the first byte picks the
// reader, the rest is the JSON body. Any body gives one of the readers' codes; a person that was read
// can be written back; nothing crashes.
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "fuzz/FuzzInput.h"
#include "items/CContactObj.h"
#include "items/CTaskObj.h"
#include "sync/GooglePersonJson.h"
#include "sync/GoogleTaskJson.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The run's lists as a contacts run has them: My Contacts, Starred and one user group.
struct Run {
    CCategoryMan categories;
    CCustomColumnMan fields;
    std::vector<CGoogleContactGroupInfo> groups;
    GooglePersonContext context;

    Run()
    {
        const struct {
            UINT uid;
            const char16_t* name;
            const char16_t* resourceName;
            int system;
        } known[] = {{1, u"My Contacts", u"contactGroups/myContacts", 1},
                     {2, u"Starred", u"contactGroups/starred", 1},
                     {3, u"Friends", u"contactGroups/7ab3", 0}};
        for (const auto& k : known) {
            auto* category = new CCategoryObj();
            category->m_uid = k.uid;
            category->m_name = k.name;
            category->m_flags = k.uid == 1 ? 0x600 : 0;
            categories.Add(category);
            CGoogleContactGroupInfo group;
            group.m_category = int(k.uid);
            group.m_name = k.name;
            group.m_resourceName = k.resourceName;
            group.m_systemGroup = k.system;
            groups.push_back(group);
        }
        context = GooglePersonContext{&categories, &fields, &groups};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool task = (input.TakeByte() & 1) != 0;
    const std::string body = input.TakeRestAsText();
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(body.c_str(), &root))
        return 0;
    if (task) {
        CSyncObj record(6, 0, CString(), new CTaskObj());
        const HRESULT hr = JsonToTask(record, root);
        FUZZ_CHECK(hr == 0 || hr == QRVN_E_REPLY_VALUE_MISSING || hr == QRVN_E_INVALID_DATA);
        CStringA out;
        FUZZ_CHECK(TaskToJson(record, out) == 0);
        return 0;
    }
    static Run run;
    CSyncObj record(4, 0, CString(), new CContactObj());
    const HRESULT hr = JsonToPerson(record, root, run.context);
    FUZZ_CHECK(hr == 0 || hr == QRVN_E_REPLY_VALUE_MISSING);
    CStringA out;
    FUZZ_CHECK(PersonToJson(record, run.context, out) == 0);
    return 0;
}
