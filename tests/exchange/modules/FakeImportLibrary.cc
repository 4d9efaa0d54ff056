// A stand-in for the import library that hands over whatever record descriptors a test asks for,
// including those the real library never sends (an empty record, an unknown kind, a damaged record).
// The source path names a file of descriptors: int32 kind, int32 size, then size bytes, repeated; a
// size of -1 hands over a null data pointer with size 0. Stops at the first refused record, as the
// real library does, and answers 1 then. Built a second time needing a library that is not where it
// looks (FAKE_IMPORT_NEEDS_DEPENDENCY), so that loading it fails for want of that library.
#include "legacy/ImportInterface.h"

#include <fstream>
#include <string>
#include <vector>

#ifdef FAKE_IMPORT_NEEDS_DEPENDENCY
extern "C" int FakeImportDependencyAnswer();
#endif

namespace {

std::string Utf8Path(const char16_t* path)
{
    std::string narrow;
    for (; path && *path; ++path)
        narrow += char(*path); // the tests' paths are ASCII
    return narrow;
}

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DoImpPVRA2QRVN(
    void*, DWORD interfaceVersion, ImportItemProc itemProc, ImportItemTypeProc, void* context,
    const char16_t* sourcePath, intptr_t, int)
{
#ifdef FAKE_IMPORT_NEEDS_DEPENDENCY
    if (FakeImportDependencyAnswer() != 42)
        return HRESULT(0x80004005);
#endif
    if (interfaceVersion != importrecord::kInterfaceVersion)
        return HRESULT(0x80040581);
    std::ifstream in(Utf8Path(sourcePath), std::ios::binary);
    int32_t head[2];
    while (in.read(reinterpret_cast<char*>(head), sizeof head)) {
        std::vector<BYTE> bytes(head[1] > 0 ? size_t(head[1]) : 0);
        if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
            return HRESULT(0x80004005);
        const tagIMPORT_RECORD record{head[0], head[1] < 0 ? 0 : head[1], head[1] < 0 ? nullptr : bytes.data()};
        if (itemProc(&record, context) == 0)
            return 1;
    }
    return 0;
}
