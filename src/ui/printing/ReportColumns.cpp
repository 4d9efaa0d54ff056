/*
 * Maps a report kind to the field ids its table offers and to the field it sorts by. One switch
 * holds the lists as literals, and the order of the ids in a literal is the order in which the
 * caller's array receives them.
 */
#include "ui/printing/ReportColumns.h"

#include <initializer_list>

namespace {
// Replaces the contents instead of appending, so a caller may pass the same array for one kind
// after another without collecting the columns of both.
void Fill(CUIntArray& ids, std::initializer_list<UINT> fields)
{
    ids.RemoveAll();
    for (UINT field : fields)
        ids.Add(field);
}
} // namespace

bool GetDefaultReportColumns(int kind, bool all, UINT& sortField, CUIntArray& fieldIds)
{
    // Each known kind sets its sort field before it looks at all, so the short and the complete
    // list sort alike. In both lists of a kind the sort field is itself among the ids: kind 75
    // without all gives {12, 14} and sorts by 14. An edit to a list has to keep that id.
    switch (kind) {
    case 59:
    case 60:
        sortField = 518;
        if (!all) {
            Fill(fieldIds, {518, 519, 0x48578B25, 0x77585C05, 0x4220E77F, 18});
            return true;
        }
        // Every contact field: names, mail and web addresses, messengers, phones, the three addresses
        // with their parts, work and personal details, then the common columns.
        Fill(fieldIds, {5, 4, 7, 512, 513, 517, 518, 519, 520, 0x4220E77F, 0xDFE589BE, 0xC6FEB8FF, 0x9D33F6CE, 0xAE51BF0E,
                        0x13D9F48A, 0xABCAEEBF, 0x72730158, 0x587B2B8B, 0x17C36310, 0x07D96404, 0xD8790C3E, 0x2D374FC8,
                        0x09C82EEF, 0x049DE02D, 0xB87CA705, 0x42DFF05D, 0xBA6D47EA, 0x0690B596, 0x48578B25, 0xBA335213,
                        0xD93EC67E, 0x77585C05, 0xA339EF6A, 0xD1B6DDE4, 0xDB247F6F, 0x9067C903, 0x603A1931, 0x2289096F,
                        0x74FAD4CA, 0xCB07C415, 0x4FD401BE, 0xF0000000, 0xF0000001, 0xF0000002, 0xF0000003, 0xF0000004,
                        0x91FF7B5E, 0xF0000007, 0xF0000008, 0xF0000009, 0xF000000A, 0xF000000B, 0x88F5C627, 0xF000000E,
                        0xF000000F, 0xF0000010, 0xF0000011, 0xF0000012, 0x0CB7742E, 0xF0000015, 0xF0000016, 0xF0000017,
                        0xF0000018, 0xF0000019, 0xF000001A, 0xF000001B, 0xF000001C, 0xF000001D, 0xF000001E, 0xF000001F,
                        0xF0000020, 0xF0000021, 0xF0000022, 18, 19, 10, 11, 9});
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
