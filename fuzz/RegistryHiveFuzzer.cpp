// Fuzzes the reading of registry hive files (the program's settings on disk, which a user may edit).
// The input is the file. A file that reads is walked key by key; then one value is set, which
// writes the hive anew, and a second store reading that file must find the very tree the first one
// holds: whatever the reader takes, the writer writes back readably and unchanged.
#include "fuzz/FuzzInput.h"
#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::RegistryStore;

std::string g_folder;

void RemoveFolder()
{
    for (const char* name : {"/hive", "/hive.lock"})
        unlink((g_folder + name).c_str());
    rmdir(g_folder.c_str());
}

// A private folder for the hive, on a memory file system when there is one (every input writes
// the file twice and syncs it); removed when the process ends.
const std::string& HivePath()
{
    static const std::string path = [] {
        const char* temp = getenv("TMPDIR");
        g_folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (temp ? temp : "/tmp");
        g_folder += "/qrvn-registry-fuzz-XXXXXX";
        if (!mkdtemp(g_folder.data()))
            fuzzinput::Fail("mkdtemp", __FILE__, __LINE__);
        std::atexit(RemoveFolder);
        return g_folder + "/hive";
    }();
    return path;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void AppendText(std::string& out, const std::u16string& text)
{
    out += std::to_string(text.size()) + ":";
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
}

// Every key below key, its values and its sub-keys, in the order the store enumerates them.
LONG Dump(RegistryStore& store, RegistryStore::KeyPath& key, std::string& out)
{
    platform::RegistryKeyInfo info;
    if (LONG error = store.QueryInfo(key, info))
        return error;
    out += "[" + std::to_string(info.values) + "," + std::to_string(info.subKeys) + "]";
    for (DWORD i = 0;; ++i) {
        platform::RegistryValue value;
        const LONG error = store.EnumValue(key, i, value);
        if (error == ERROR_NO_MORE_ITEMS)
            break;
        if (error)
            return error;
        AppendText(out, value.name);
        out += "=" + std::to_string(value.type) + ":" + std::to_string(value.data.size()) + ":" + value.data;
    }
    for (DWORD i = 0;; ++i) {
        std::u16string name;
        const LONG error = store.EnumKey(key, i, name);
        if (error == ERROR_NO_MORE_ITEMS)
            break;
        if (error)
            return error;
        FUZZ_CHECK(!name.empty() && name.find(u'\\') == std::u16string::npos);
        out += "{";
        AppendText(out, name);
        key.push_back(name);
        const LONG subError = Dump(store, key, out);
        key.pop_back();
        if (subError)
            return subError;
        out += "}";
    }
    return ERROR_SUCCESS;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = HivePath();
    if (!WriteFile(path, data, size))
        fuzzinput::Fail("writing the hive file", __FILE__, __LINE__);

    RegistryStore store(path, 0600, 0700);
    RegistryStore::KeyPath root;
    std::string before;
    const LONG error = Dump(store, root, before);
    if (error) {
        FUZZ_CHECK(error == LONG(ERROR_BADDB));
        return 0;
    }

    FUZZ_CHECK(store.SetValue(root, u"fuzz-written", 1, std::string("x\0\0\0", 4)) == ERROR_SUCCESS);
    std::string held;
    FUZZ_CHECK(Dump(store, root, held) == ERROR_SUCCESS);
    RegistryStore reread(path, 0600, 0700);
    std::string fromFile;
    FUZZ_CHECK(Dump(reread, root, fromFile) == ERROR_SUCCESS);
    FUZZ_CHECK(fromFile == held);
    return 0;
}
