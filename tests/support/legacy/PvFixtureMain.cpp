// pvfixture: writes a small data file of the older product (two events, a deleted event, two tasks,
// categories) in the version given, for trying the import by hand and for fuzz seeds.
#include "support/legacy/OldDataFileWriter.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pvfixture <version, e.g. 0x50000> <new file> [password]\n");
        return 2;
    }
    pvra::testing::OldFileContent content;
    content.version = DWORD(std::strtoul(argv[1], nullptr, 16));
    if (argc > 3)
        content.password = CString(argv[3]);
    content.events = {pvra::testing::SampleEvent(u"Planning", 3), pvra::testing::SampleEvent(u"Review", 4)};
    pvra::CEventObj gone = pvra::testing::SampleEvent(u"Gone", 5);
    gone.stateFlags |= pvra::kStateDeleted;
    content.events.push_back(gone);
    content.tasks = {pvra::testing::SampleTask(u"Report", 6), pvra::testing::SampleTask(u"Call", 7)};
    content.writeCategories = true;
    content.categoryNames = {u"Work", u"Home"};
    HRESULT hr = pvra::testing::WriteOldDataFile(CString(argv[2]), content);
    if (hr != 0) {
        std::fprintf(stderr, "pvfixture: %#010x\n", unsigned(hr));
        return 1;
    }
    return 0;
}
