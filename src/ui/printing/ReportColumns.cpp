#include "ui/printing/ReportColumns.h"

#include <initializer_list>

namespace {
void Fill(CUIntArray& ids, std::initializer_list<UINT> fields)
{
    ids.RemoveAll();
    for (UINT field : fields)
        ids.Add(field);
}
} // namespace

bool GetDefaultReportColumns(int kind, bool all, UINT& sortField, CUIntArray& fieldIds)
{
    switch (kind) {
    case 59:
    case 60:
        sortField = 518;
        if (!all) {
            Fill(fieldIds, {518, 519, 0x48578B25, 0x77585C05, 0x4220E77F, 18});
            return true;
        }
        Fill(fieldIds, {5, 4, 7, 512, 513, 517, 518, 519, 520, 0x4220E77F, 0x48578B25, 0x77585C05, 0xCB07C415, 18, 19,
                        10, 11, 9});
        return true;
    case 63:
        sortField = 256;
        // The complete set once named the Folder column twice; it is offered once.
        if (all)
            Fill(fieldIds, {6, 7, 3, 4, 5, 259, 9, 15, 16, 256, 257, 258, 18, 19, 10, 11});
        else
            Fill(fieldIds, {6, 15, 16, 256, 257, 18});
        return true;
    case 67:
        sortField = 1026;
        if (all)
            Fill(fieldIds, {2, 6, 3, 5, 4, 1024, 9, 15, 16, 1025, 1026, 1027, 1028, 1029, 18, 19, 10, 11});
        else
            Fill(fieldIds, {1024, 6, 15, 16, 1025, 1026, 1028, 1029, 18});
        return true;
    case 75:
        sortField = 14;
        if (all)
            Fill(fieldIds, {5, 4, 14, 18, 12, 10});
        else
            Fill(fieldIds, {12, 14});
        return true;
    default:
        return false;
    }
}
