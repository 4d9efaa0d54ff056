// pvfixture: writes data files of the older product for trying the import by hand and the seeds of
// the legacy fuzz targets.
//   pvfixture <version, e.g. 0x50000> <new file> [password]
//   pvfixture --seeds <fuzz corpus folder>
#include "legacy/SharedFiles/CCategoryMan.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CWebSettings.h"
#include "support/legacy/OldDataFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace pvra;
using namespace pvra::testing;

namespace {

// The position in this table goes into the choice byte of each record seed, so reordering it
// changes what existing seeds mean. The loop bound 7 and the offsets 7, 14, 21, 28, 35 and 42 in
// WriteSeeds rest on its length.
constexpr DWORD kVersions[] = {0x10001, 0x10004, 0x20005, 0x50000, 0x60000, 0x70000, 0xB0000};

// The content is the same for every version; only the version field differs.
OldFileContent SampleContent(DWORD version)
{
    OldFileContent content;
    content.version = version;
    CEventObj series = SampleEvent(u"Planning", 3);
    // Plain assignment replaces the flags SampleEvent set, while the deleted event below adds its
    // mark with |= and keeps them.
    series.stateFlags = kStateRecurring | kStateReminder;
    series.recurrenceFlags = 0x200 | 0x1000 | (1u << 3);
    series.interval = 1;
    series.weekStart = 2;
    series.recurrenceStart = COleDateTime(2026, 3, 3, 0, 0, 0);
    auto moved = std::make_unique<CEventInstance>();
    // Seven days after the series start of 3 March, so the exception belongs to a later occurrence
    // than the first.
    moved->instanceDate = COleDateTime(2026, 3, 10, 0, 0, 0);
    moved->overrideFlags = 0x20;
    moved->name = u"Moved";
    series.exceptions.push_back(std::move(moved));
    // The list copies series, so it must be complete, exception included, before this line.
    content.events = {series, SampleEvent(u"Review", 4)};
    CEventObj gone = SampleEvent(u"Gone", 5);
    gone.stateFlags |= kStateDeleted;
    content.events.push_back(gone);
    content.tasks = {SampleTask(u"Report", 6), SampleTask(u"Call", 7)};
    content.writeCategories = true;
    content.categoryNames = {u"Work", u"Home"};
    content.writeSettings = true;
    CTypeObj type;
    type.SetName(u"Meeting");
    content.itemTypes = {type};
    content.locations = {{1, u"Office"}};
    content.printHeaders = std::vector<CString>(8, CString(u"Head"));
    return content;
}

// The choice byte comes first and the record follows unchanged: 64 record bytes make a 65-byte
// seed. An existing file is replaced.
void Save(const std::string& path, const std::vector<BYTE>& bytes, BYTE choice)
{
    std::ofstream out(path, std::ios::binary);
    out.put(char(choice));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int WriteSeeds(const std::string& corpus)
{
    const std::string files = corpus + "/LegacyDataFileFuzzer", records = corpus + "/LegacyRecordFuzzer";
    std::filesystem::create_directories(files);
    std::filesystem::create_directories(records);
    for (int v = 0; v < 7; ++v) {
        char name[32];
        std::snprintf(name, sizeof name, "v%05x", unsigned(kVersions[v]));
        // WriteOldDataFile needs a path that doesn't exist, so a second run into the same folder
        // must clear the old file first.
        std::filesystem::remove(files + "/" + name + ".pv");
        OldFileContent content = SampleContent(kVersions[v]);
        if (WriteOldDataFile(CString((files + "/" + name + ".pv").c_str()), content) != 0)
            return 1;
        // The choice byte: version index + 7 * kind (0 event, 1 task, 2 categories, 3 item types,
        // 4 locations, 5 print styles, 6 web settings).
        Save(records + "/" + name + "-event", EventRecordOfVersion(content.events[0], kVersions[v]), BYTE(v));
        // For 0x50000 the index v is 3, so the task seed gets 3 + 7 = 10; 10 % 7 gives back the
        // version and 10 / 7 the kind.
        Save(records + "/" + name + "-task", TaskRecordOfVersion(content.tasks[0], kVersions[v]), BYTE(v + 7));
        Save(records + "/" + name + "-categories", CategoriesRecordOfVersion(content.categoryNames, kVersions[v]),
             BYTE(v + 14));
        Save(records + "/" + name + "-itemtypes", ItemTypesRecordOfVersion(content.itemTypes, kVersions[v]), BYTE(v + 21));
        // Holds for indexes 3 to 6, so location seeds carry 31 to 34 and print style seeds 38 to
        // 41.
        if (kVersions[v] >= 0x50000) {
            Save(records + "/" + name + "-locations", LocationsRecordOfVersion(content.locations, kVersions[v]),
                 BYTE(v + 28));
            Save(records + "/" + name + "-print", PrintStylesRecordOfVersion(content.printHeaders, kVersions[v]),
                 BYTE(v + 35));
        }
    }
    // Written once, with default settings, as version index 6 (0xB0000) and kind 6: 48.
    Save(records + "/web", CWebSettings().BuildRecord(), BYTE(6 + 42));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Tested before the general form, which also accepts two arguments and would read "--seeds" as
    // version 0.
    if (argc == 3 && std::string(argv[1]) == "--seeds")
        return WriteSeeds(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: pvfixture <version, e.g. 0x50000> <new file> [password]\n"
                             "       pvfixture --seeds <fuzz corpus folder>\n");
        return 2;
    }
    // Base 16 takes the number with or without 0x; text that isn't hexadecimal gives 0.
    OldFileContent content = SampleContent(DWORD(std::strtoul(argv[1], nullptr, 16)));
    if (argc > 3)
        content.password = CString(argv[3]);
    // Nothing is removed here, unlike in WriteSeeds: the caller must name a new file.
    HRESULT hr = WriteOldDataFile(CString(argv[2]), content);
    if (hr != 0) {
        std::fprintf(stderr, "pvfixture: %#010x\n", unsigned(hr));
        return 1;
    }
    return 0;
}
