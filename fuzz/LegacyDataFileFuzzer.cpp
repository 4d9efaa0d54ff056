// Fuzzes the reading of the older product's data files: the input is a whole file, opened read-only
// as the import opens a user's file. Every item, the categories, item types and settings are read;
// each step may fail with a code, none may crash or read outside its buffers, and the file must be
// byte-identical afterwards. The seeds are files of every version made by the fixture writer.
#include "fuzz/FuzzInput.h"
#include "legacy/SharedFiles/CCategoryMan.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLocationMan.h"
#include "legacy/SharedFiles/CPrintingSettings.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/CWebSettings.h"

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Walk {
    pvra::CDbManager* manager;
    bool tasks;
};

HRESULT LoadOne(DWORD id, DWORD, void* context)
{
    auto& walk = *static_cast<Walk*>(context);
    if (walk.tasks) {
        pvra::CTaskObj task(id);
        walk.manager->LoadTask(task, walk.manager->GetFormatVersion());
    } else {
        pvra::CEventObj event(id);
        walk.manager->LoadEvent(event, walk.manager->GetFormatVersion());
    }
    return 0;
}

std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    ssize_t n = 0;
    for (off_t at = 0; (n = ::pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
        bytes.append(buffer, size_t(n));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    const FuzzMemoryFile file(data, size);
    const std::string& path = file.Path();
    {
        pvra::CDbManager manager;
        if (manager.Open(CString(path.c_str()), true) == 0) {
            HRESULT hr = manager.CheckFormat();
            if (hr == 0 || hr == HRESULT(0x80040523)) {
                Walk events{&manager, false}, tasks{&manager, true};
                manager.EnumerateEvents(LoadOne, &events, 2);
                manager.EnumerateTasks(LoadOne, &tasks, 2);
                pvra::CCategoryMan categories;
                categories.Load(manager);
                pvra::CItemTypeMan types;
                types.Load(manager);
                pvra::CLocationMan locations;
                locations.Load(manager);
                pvra::CPrintingSettings printing;
                printing.Load(manager);
                pvra::CWebSettings web;
                web.Load(manager);
            }
        }
    }
    const std::string after = ReadAll(file.Descriptor());
    FUZZ_CHECK(after.size() == size && std::memcmp(after.data(), data, size) == 0);
    return 0;
}
