// Helpers of the iCalendar tests: the system zone list published for a test, a store that keeps what
// the readers give it, parsing and importing from text, and the checks every written document passes
// (libical reads it without error markers, and so does python3-icalendar).
#pragma once

#include "support/TestSupport.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "exchange/CICalContext.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ICalCalendarReader.h"
#include "exchange/IImportItemStore.h"
#include "items/CBaseObj.h"
#include "items/CCategoryObj.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "support/ScopedCoreOptions.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace icaltest {

// The computer's zone, and the system zone list loaded for it and published in the options.
class ScopedZones {
public:
    explicit ScopedZones(const char* zone = "Europe/Berlin") : m_zone(zone)
    {
        auto zones = std::make_shared<CTimeZoneInfoStorage>();
        zones->Load();
        zones->SetTziIniPath(CString(m_dir.File("tzi.ini").c_str()));
        m_zones = zones;
        m_options.Change([&](CCoreOptions& options) { options.timeZones = zones; });
    }
    const CTimeZoneInfoStorage& Zones() const { return *m_zones; }
    // Writes tzi.ini with the given "name=zone" lines in section TZName.
    void WriteTziIni(const std::string& lines) const
    {
        testsupport::WriteFileBytes(m_dir.File("tzi.ini"), "[TZName]\r\n" + lines);
    }
    // The record of a system zone by its key or standard name.
    TIME_ZONE_INFORMATION Record(const char16_t* name) const
    {
        const CTimeZoneInfoItem* item = m_zones->FindByName(name);
        EXPECT_NE(item, nullptr) << CStringA(CString(name)).GetString();
        return item ? item->m_tzi : TIME_ZONE_INFORMATION{};
    }

private:
    eventtest::ScopedZone m_zone;
    testsupport::TempDir m_dir;
    ScopedCoreOptions m_options;
    std::shared_ptr<CTimeZoneInfoStorage> m_zones;
};

// Keeps clones of the stored items, gives categories uids, and counts.
class CollectingStore : public IImportItemStore {
public:
    struct Stored {
        std::unique_ptr<CBaseObj> item;
        COleDateTime instanceDate;
        int isException = 0;
        DWORD overrideFlags = 0;
    };

    HRESULT WriteCategory(CCategoryObj& category) override
    {
        if (FAILED(failCategoryWrites))
            return failCategoryWrites;
        if (category.m_uid == 0)
            category.m_uid = ++m_lastCategoryUid;
        ++categoryWrites;
        return S_OK;
    }
    void SaveImportedItem(CBaseObj& item, const COleDateTime& instanceDate, int isException,
                          DWORD overrideFlags) override
    {
        items.push_back(Stored{std::unique_ptr<CBaseObj>(item.Clone()), instanceDate, isException, overrideFlags});
    }

    int Count(int kind) const
    {
        int n = 0;
        for (const auto& s : items)
            n += s.item->GetKind() == kind ? 1 : 0;
        return n;
    }
    CEventObj* Event(size_t i) const { return items.at(i).item->AsEvent(); }
    CTaskObj* Task(size_t i) const { return items.at(i).item->AsTask(); }

    std::vector<Stored> items;
    int categoryWrites = 0;
    HRESULT failCategoryWrites = S_OK;   // a failure code makes every category write fail with it

private:
    UINT m_lastCategoryUid = 100;
};

// Lines joined with CR LF, each line ended.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// A calendar of the given inner lines.
inline std::string Calendar(const std::string& inner)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + inner + "END:VCALENDAR\r\n";
}

// Feeds the text through the parser into the readers.
inline HRESULT ImportText(CImportInfoICAL& context, CICalContext& icalContext, const std::string& text)
{
    FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!stream)
        return E_FAIL;
    icalparser* parser = icalparser_new();
    icalparser_set_gen_data(parser, stream);
    const HRESULT hr = ImportICalFromParser(context, icalContext, parser);
    icalparser_free(parser);
    std::fclose(stream);
    return hr;
}

// One import into a store; the code in *result.
struct ImportRun {
    CollectingStore store;
    CImportInfoICAL context;
    HRESULT result = E_FAIL;

    explicit ImportRun(const std::string& text, CCategoryMan* categories = nullptr)
    {
        context.m_store = &store;
        context.m_categories = categories;
        CICalContext icalContext;
        result = ImportText(context, icalContext, text);
    }
};

// The number of X-LIC-ERROR properties libical finds anywhere in the document.
inline int CountParserErrors(const std::string& text)
{
    icalcomponent* root = icalparser_parse_string(text.c_str());
    if (!root)
        return -1;
    int errors = 0;
    std::vector<icalcomponent*> pending{root};
    while (!pending.empty()) {
        icalcomponent* c = pending.back();
        pending.pop_back();
        errors += icalcomponent_count_properties(c, ICAL_XLICERROR_PROPERTY);
        for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
             sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
            pending.push_back(sub);
    }
    icalcomponent_free(root);
    return errors;
}

// What python3-icalendar makes of the document: "ok <components>", or its error (also when python3
// or the module is missing).
std::string ReadWithPythonICalendar(const std::string& text);
// Runs the script with the system's python3 on a file of the text named fileName, and gives what it
// printed; when the script exits with 3 (its module missing), a text that names the package.
std::string ReadWithSystemPython(const std::string& script, const std::string& fileName, const std::string& text,
                                 const char* package);

} // namespace icaltest
